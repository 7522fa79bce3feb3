#pragma once

#include "engine/ui_element.h"

namespace vortello::engine {

class GameObject;

// A scrolling area over a content object; the position runs from 0 (start) to 1 (end).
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
};

}  // namespace vortello::engine
