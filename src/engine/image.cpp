/*
 * Exposes an image's sprite, alpha and fill amount to the inspector; only alpha is listed from the
 * colour.
 */
#include "engine/image.h"

#include "engine/inspector.h"

namespace vortello::engine {

void Image::ListFields(FieldList& fields) {
    fields.Add("sprite", sprite);
    fields.Add("alpha", colour.a);
    fields.Add("fillAmount", fillAmount);
}

}  // namespace vortello::engine
