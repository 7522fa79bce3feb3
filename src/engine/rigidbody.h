#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace vortello::engine {

enum class BodyType { Dynamic, Kinematic, Static };

// A moving body. Dynamic bodies fall with gravity × gravityScale; kinematic ones keep their velocity.
// Touches never push a body: contacts are events only.
class Rigidbody : public ComponentOf<Rigidbody> {
public:
    std::string_view TypeName() const override { return "Rigidbody"; }
    void DeclareFields(FieldTable& fields) override;
    unsigned EngineKinds() const override { return KindBody; }

    BodyType bodyType = BodyType::Dynamic;
    Vector2 velocity;
    float gravityScale = 1.0f;
    float angularVelocity = 0.0f;  // degrees per second
    bool simulated = true;
};

}  // namespace vortello::engine
