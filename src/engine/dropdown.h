/*
 * Keeps a list of option texts and the index of the chosen one, and calls its listeners with the
 * new index when the choice changes.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui_element.h"

namespace vortello::engine {

class Dropdown : public UiElement {
public:
    Dropdown() { raycastTarget = true; }
    std::string_view TypeName() const override { return "Dropdown"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Dropdown>(*this); }
    void DeclareFields(FieldTable& fields) override;

    std::vector<std::string> options;
    bool interactable = true;
    std::vector<std::function<void(int)>> onValueChanged;

    int Value() const { return value_; }
    // Out-of-range choices are ignored.
    void SetValue(int value);

private:
    // Starts at 0 even while options is empty, so a reader checks options.size() before indexing
    // with it.
    int value_ = 0;
};

}  // namespace vortello::engine
