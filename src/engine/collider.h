#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "engine/component.h"
#include "engine/contact_test.h"
#include "engine/math.h"

namespace vortello::engine {

// Corners kept without a heap allocation up to the usual polygon size (an octagon).
class OutlineBuffer {
public:
    static constexpr std::size_t kInlineCorners = 8;
    OutlineBuffer() = default;
    // Contents are one contact check's bookkeeping: a copy starts empty.
    OutlineBuffer(const OutlineBuffer&) {}
    OutlineBuffer& operator=(const OutlineBuffer&) = delete;

    std::span<Vector2> Resize(std::size_t count);
    std::span<const Vector2> View() const;

private:
    std::array<Vector2, kInlineCorners> inline_{};
    std::vector<Vector2> overflow_;
    std::size_t count_ = 0;
};

// A polygon's corners, held inline up to the usual polygon size (an octagon), so that a copied
// polygon needs no allocation of its own; a longer list lives on the heap.
class CornerList {
public:
    static constexpr std::size_t kInlineCorners = 8;
    CornerList() = default;
    CornerList(std::initializer_list<Vector2> corners) {
        for (Vector2 corner : corners) push_back(corner);
    }

    void push_back(Vector2 corner);
    void clear();
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Vector2* begin() { return Data(); }
    Vector2* end() { return Data() + count_; }
    const Vector2* begin() const { return Data(); }
    const Vector2* end() const { return Data() + count_; }
    Vector2& operator[](std::size_t i) { return Data()[i]; }
    const Vector2& operator[](std::size_t i) const { return Data()[i]; }

private:
    Vector2* Data() { return overflow_.empty() ? inline_.data() : overflow_.data(); }
    const Vector2* Data() const { return overflow_.empty() ? inline_.data() : overflow_.data(); }

    std::array<Vector2, kInlineCorners> inline_{};
    std::vector<Vector2> overflow_;  // every corner, once there are more than fit inline
    std::size_t count_ = 0;
};

// A touch area that follows its object's position, rotation and scale. Solid colliders report
// contacts, triggers report entries; neither pushes anything.
class Collider : public Component {
public:
    void DeclareFields(FieldTable& fields) override;
    unsigned EngineKinds() const override { return KindCollider; }

    bool isTrigger = false;
    Vector2 offset;

    // The bounds of the outline in world coordinates, for the current transform.
    Rect WorldBounds() const;

protected:
    virtual std::size_t CornerCount() const = 0;
    // Writes the CornerCount() corners of the outline, in world coordinates.
    virtual void WriteWorldOutline(std::span<Vector2> corners) const = 0;

private:
    friend class ContactPass;

    // The contact check takes each outline once per step and keeps it here with its bounds.
    void TakeContactShape();
    std::span<const Vector2> ContactOutline() const { return contactOutline_.View(); }
    const Rect& ContactBounds() const { return contactBounds_; }
    // Worked out on first use in a step: most colliders of a step never meet another.
    const OutlineDiscs& ContactDiscs();

    OutlineBuffer contactOutline_;
    Rect contactBounds_;
    OutlineDiscs contactDiscs_;
    bool contactDiscsTaken_ = false;
};

class BoxCollider : public Collider {
public:
    std::string_view TypeName() const override { return "BoxCollider"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<BoxCollider>(*this); }
    void DeclareFields(FieldTable& fields) override;

    Vector2 size{1.0f, 1.0f};
    // Follows only the object's position: keeps its size and stays axis-aligned however the
    // object turns or scales (a line across the view that must be crossed once).
    bool upright = false;

protected:
    std::size_t CornerCount() const override { return 4; }
    void WriteWorldOutline(std::span<Vector2> corners) const override;
};

// A convex outline given by its corners in local coordinates. A concave list counts as its hull.
class PolygonCollider : public Collider {
public:
    std::string_view TypeName() const override { return "PolygonCollider"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<PolygonCollider>(*this); }

    CornerList points;

protected:
    std::size_t CornerCount() const override { return points.size(); }
    void WriteWorldOutline(std::span<Vector2> corners) const override;
};

}  // namespace vortello::engine
