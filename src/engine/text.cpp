/*
 * Publishes the label's string, size and colour preset as named fields for the field table.
 */
#include "engine/text.h"

#include "engine/field_table.h"
#include "engine/inspector.h"

namespace vortello::engine {

void Text::DeclareFields(FieldTable& fields) {
    fields.Add("text", text);
    fields.Add("fontSize", fontSize);
    fields.Add("colourPreset", colourPreset);
}

}  // namespace vortello::engine
