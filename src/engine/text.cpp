/*
 * Offers a label's text, size and colour preset as fields, bound directly without checks.
 */
#include "engine/text.h"

#include "engine/inspector.h"

namespace vortello::engine {

void Text::ListFields(FieldList& fields) {
    fields.Add("text", text);
    fields.Add("fontSize", fontSize);
    fields.Add("colourPreset", colourPreset);
}

}  // namespace vortello::engine
