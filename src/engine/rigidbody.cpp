/*
 * Binds the body's settings to named fields through references to the members; the motion itself
 * is worked out in the scene's fixed step.
 */
#include "engine/rigidbody.h"

#include "engine/field_table.h"
#include "engine/inspector.h"

namespace vortello::engine {

void Rigidbody::DeclareFields(FieldTable& fields) {
    fields.AddEnum("bodyType", bodyType, BodyType::Static);
    fields.Add("velocityX", velocity.x);
    fields.Add("velocityY", velocity.y);
    fields.Add("gravityScale", gravityScale);
    fields.Add("angularVelocity", angularVelocity);
    fields.Add("simulated", simulated);
}

}  // namespace vortello::engine
