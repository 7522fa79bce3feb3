#pragma once

#include "engine/ui_element.h"

namespace vortello::engine {

class GameObject;

// A scrolling area over a content object; the position runs from 0 (start) to 1 (end). The content
// scrolls sideways (see HorizontalRoom) or, where its bottom offset makes room, up and down; its rows
// outside the scroll view's own rectangle are not shown and cannot be pressed.
class ScrollView : public UiElement {
public:
    ScrollView() { raycastTarget = true; }
    std::string_view TypeName() const override { return "ScrollView"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<ScrollView>(*this); }
    void ListFields(FieldList& fields) override;
    void RemapReferences(const CopyMap& map) override;

    GameObject* content = nullptr;
    float horizontalPosition = 0.0f;
    float verticalPosition = 1.0f;

    // Moves the content to a position, held between 0 and 1.
    void SetHorizontalPosition(float position);
    // Moves the content by screen pixels (positive: towards its end).
    void ScrollBy(float pixels);
    // The content's sideways room in pixels: what its left offset gives, no further than its last
    // shown row; 0 when it fits the view.
    float HorizontalRoom() const;

    // The same up and down, for a column of rows: the content's bottom offset gives the room, and
    // position 1 is the top.
    void SetVerticalPosition(float position);
    // Moves the content by screen pixels (positive: towards its last row).
    void ScrollVerticallyBy(float pixels);
    float VerticalRoom() const;
};

}  // namespace vortello::engine
