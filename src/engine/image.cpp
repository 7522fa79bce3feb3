/*
 * Declares the sprite, the colour's alpha alone and the fill amount, the last two with Range(0,
 * 1).
 */
#include "engine/image.h"

#include "engine/field_table.h"
#include "engine/inspector.h"

namespace vortello::engine {

void Image::DeclareFields(FieldTable& fields) {
    fields.Add("sprite", sprite);
    fields.Add("alpha", colour.a, Range(0, 1));
    fields.Add("fillAmount", fillAmount, Range(0, 1));
}

}  // namespace vortello::engine
