#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace vortello::engine {

// A picture drawn at its object's transform. Its bounds decide visibility: when a shown renderer
// stops intersecting the camera view (or is switched off) its object hears OnBecameInvisible once.
class SpriteRenderer : public ComponentOf<SpriteRenderer> {
public:
    std::string_view TypeName() const override { return "SpriteRenderer"; }
    void DeclareFields(FieldTable& fields) override;
    unsigned EngineKinds() const override { return KindRenderer; }

    std::string sprite;
    Vector2 size{1.0f, 1.0f};  // drawing size in local units
    Colour colour;
    int sortingOrder = 0;

    Rect WorldBounds() const;
    bool IsVisible() const { return visible_; }

private:
    friend class Scene;
    bool visible_ = false;
};

}  // namespace vortello::engine
