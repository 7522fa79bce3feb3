#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace vortello::engine {

// A touch area that follows its object's position, rotation and scale. Solid colliders report
// contacts, triggers report entries; neither pushes anything.
class Collider : public Component {
public:
    void ListFields(FieldList& fields) override;

    bool isTrigger = false;
    Vector2 offset;

    // The outline in world coordinates, for the current transform.
    virtual std::vector<Vector2> WorldOutline() const = 0;
    Rect WorldBounds() const;
};

class BoxCollider : public Collider {
public:
    std::string_view TypeName() const override { return "BoxCollider"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<BoxCollider>(*this); }
    void ListFields(FieldList& fields) override;
    std::vector<Vector2> WorldOutline() const override;

    Vector2 size{1.0f, 1.0f};
    // Follows only the object's position: keeps its size and stays axis-aligned however the
    // object turns or scales (a line across the view that must be crossed once).
    bool upright = false;
};

// A convex outline given by its corners in local coordinates. A concave list counts as its hull.
class PolygonCollider : public Collider {
public:
    std::string_view TypeName() const override { return "PolygonCollider"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<PolygonCollider>(*this); }
    std::vector<Vector2> WorldOutline() const override;

    std::vector<Vector2> points;
};

}  // namespace vortello::engine
