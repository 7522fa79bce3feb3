#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/text.h"

// The small steps on the league's rows and panels that its ranking and its owner panel share.
namespace vortello::league_controls {

// The text at the path under `row`, or the row's own for an empty path.
inline engine::Text* TextAt(engine::GameObject& row, std::string_view path) {
    engine::GameObject* child = path.empty() ? &row : row.FindChild(path);
    return child != nullptr ? child->GetComponent<engine::Text>() : nullptr;
}

inline void SetText(engine::GameObject& row, std::string_view path, const std::string& text) {
    if (engine::Text* label = TextAt(row, path)) label->text = text;
}

inline void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

inline void ShowChild(engine::GameObject& parent, std::string_view path, bool shown) {
    Show(parent.FindChild(path), shown);
}

inline void OnPress(engine::GameObject* control, std::function<void()> action) {
    if (auto* button = control != nullptr ? control->GetComponent<engine::Button>() : nullptr)
        button->AddPressAction(std::move(action));
}

}  // namespace vortello::league_controls
