/*
 * Edits one line of text and mirrors it into a text component. The focus is a single slot per
 * world, so taking it first ends the edit of the field that held it. Edits change `text` and then
 * call Refresh, which derives the shown string afresh. Submit and Unfocus run the end-edit actions
 * last, and Submit leaves the focus as it is.
 */
#include "engine/input_field.h"

#include "engine/copy_map.h"
#include "engine/field_table.h"
#include "engine/handle.h"
#include "engine/inspector.h"
#include "engine/world_scope.h"

namespace vortello::engine {

namespace {

struct FocusSlot {
    Handle<InputField> field;
};

Handle<InputField>& FocusedField() {
    return WorldLocal<FocusSlot>::Get().field;
}

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte, so nothing is skipped).
std::size_t SequenceLength(unsigned char lead) {
    // Lead byte 0xC3 gives 2 and 0xE2 gives 3; a continuation byte such as 0x80 falls through to
    // 1.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The last `count` characters (UTF-8 sequences) of the text, after an ellipsis when some are left out.
std::string Tail(const std::string& text, int count) {
    if (count <= 0) return text;
    std::size_t start = text.size();
    // Each round steps back over one whole character: "abcdef" with count 3 stops at start 3 and
    // gives the ellipsis plus "def".
    for (int kept = 0; start > 0 && kept < count; ++kept) {
        --start;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    }
    return start == 0 ? text : "\u2026" + text.substr(start);
}

bool IsControl(std::string_view character) {
    const auto c = static_cast<unsigned char>(character.front());
    return character.size() == 1 && (c < 0x20 || c == 0x7F);
}

}  // namespace

void InputField::DeclareFields(FieldTable& fields) {
    fields.Add("text", text);
    fields.Add("interactable", interactable);
    fields.Add("textComponent", textComponent);
}

void InputField::Update() {
    // The game changes the text too (a form emptied after sending).
    Refresh();
}

void InputField::OnDisable() {
    Unfocus();
}

void InputField::Submit(const std::string& typed) {
    if (!interactable) return;
    text = characterLimit > 0 && typed.size() > static_cast<std::size_t>(characterLimit)
               ? typed.substr(0, static_cast<std::size_t>(characterLimit))
               : typed;
    Refresh();
    EndEdit();
}

InputField* InputField::Focused() {
    Handle<InputField>& focused = FocusedField();
    return focused.IsLive() ? focused.Get() : nullptr;
}

void InputField::Focus() {
    if (!interactable || IsFocused()) return;
    // The previous field's end-edit actions run here, while no field has the focus.
    if (InputField* before = Focused()) before->Unfocus();
    FocusedField() = this;
    Refresh();
}

void InputField::Unfocus() {
    if (!IsFocused()) return;
    // Cleared before Refresh and EndEdit, so the caret goes and an action that calls Unfocus again
    // returns at once.
    FocusedField() = nullptr;
    Refresh();
    EndEdit();
}

void InputField::Type(std::string_view typed) {
    if (!interactable) return;
    for (std::size_t at = 0; at < typed.size();) {
        // The minimum keeps a sequence cut off at the end of the input inside `typed`.
        const std::size_t length =
            std::min(SequenceLength(static_cast<unsigned char>(typed[at])), typed.size() - at);
        const std::string_view character = typed.substr(at, length);
        at += length;
        if (IsControl(character)) continue;
        // Counted in bytes: with limit 5 and 4 bytes held, a two-byte character would make 6, so
        // typing stops.
        if (characterLimit > 0 && text.size() + length > static_cast<std::size_t>(characterLimit)) break;
        text += character;
    }
    Refresh();
}

void InputField::Backspace() {
    if (!interactable || text.empty()) return;
    std::size_t start = text.size() - 1;
    // Continuation bytes (10xxxxxx) belong to the sequence before them.
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    text.erase(start);
    Refresh();
}

void InputField::Refresh() {
    if (textComponent == nullptr) return;
    const bool hint = !IsFocused() && text.empty();
    std::string shown = hint ? placeholder : Tail(text, visibleCharacters) + (IsFocused() ? kCaret : "");
    if (textComponent->text != shown) textComponent->text = std::move(shown);
    const std::string& colour = hint ? placeholderColour : textColour;
    if (textComponent->colourPreset != colour) textComponent->colourPreset = colour;
}

void InputField::EndEdit() {
    // Iterates over a copy, because an action may change onEndEdit while it runs.
    const auto actions = onEndEdit;
    for (const auto& action : actions) action(text);
}

}  // namespace vortello::engine
