#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text.h"
#include "engine/ui_element.h"

namespace vortello::engine {

// A one-line text entry. The player focuses it (a press on its control), types into it at its end
// (the caret), takes characters back and pastes; the end of editing is reported when it loses the
// focus or the text is submitted. At most one field of a world has the focus. `textComponent` shows
// the text with the caret while focused, or `placeholder` while empty and unfocused.
class InputField : public UiElement {
public:
    static constexpr const char* kCaret = "|";

    InputField() { raycastTarget = true; }
    std::string_view TypeName() const override { return "InputField"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<InputField>(*this); }
    void DeclareFields(FieldTable& fields) override;
    void Update() override;
    void OnDisable() override;

    std::string text;
    bool interactable = true;
    int characterLimit = 0;  // 0: no limit
    std::vector<std::function<void(const std::string&)>> onEndEdit;
    Text* textComponent = nullptr;
    std::string placeholder;
    // Characters shown at most: a longer text shows its end, where the caret is; 0: all of it.
    int visibleCharacters = 0;
    // The colour presets of the shown text and of the placeholder.
    std::string textColour = "normal";
    std::string placeholderColour = "disabledGradient";

    // Typing by the player: keeps the limit, then reports the end of editing.
    void Submit(const std::string& typed);

    // The world's focused field, or nullptr.
    static InputField* Focused();
    bool IsFocused() const { return Focused() == this; }
    // Takes the focus from any other field (which ends its editing); not while inert.
    void Focus();
    // Gives the focus up and reports the end of editing; nothing when not focused.
    void Unfocus();
    // Appends typed or pasted text at the caret: line breaks and other control characters are left
    // out, and a character that would pass the limit ends it.
    void Type(std::string_view typed);
    // Takes back the last character (a whole UTF-8 sequence).
    void Backspace();
    // Shows the text (with the caret while focused), or the placeholder.
    void Refresh();

private:
    void EndEdit();
};

}  // namespace vortello::engine
