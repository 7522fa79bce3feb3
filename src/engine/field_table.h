#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/copy_map.h"
#include "engine/inspector.h"

namespace vortello::engine {

class Component;
class GameObject;

// What a field takes beyond its type: numbers (or every number of a list) within a closed range, or a
// reference that must be set once the scene is built.
struct FieldCheck {
    std::optional<double> min;
    std::optional<double> max;
    bool required = false;
};

inline FieldCheck Range(double min, double max) { return {min, max, false}; }
inline constexpr FieldCheck Required{std::nullopt, std::nullopt, true};

namespace field_kinds {
template <class T>
constexpr bool kComponentReference = std::is_pointer_v<T> && std::derived_from<std::remove_pointer_t<T>, Component>;
template <class T>
constexpr bool kComponentReferenceList = false;
template <class C>
constexpr bool kComponentReferenceList<std::vector<C*>> = std::derived_from<C, Component>;
// Fields that point at objects or components: a copy re-points them.
template <class T>
constexpr bool kReference = std::is_same_v<T, GameObject*> || std::is_same_v<T, std::vector<GameObject*>> ||
                            kComponentReference<T> || kComponentReferenceList<T>;
}  // namespace field_kinds

// The one place a component names its fields: each entry (name, member, check) feeds the inspector's
// listing and validated setters, the re-pointing of references in a copy, and the check that required
// references are set. A table serves one of those uses at a time.
class FieldTable {
public:
    explicit FieldTable(FieldList& listing) : listing_(&listing) {}
    explicit FieldTable(const CopyMap& copy) : copy_(&copy) {}
    // Gathers the names of required references that are unset.
    explicit FieldTable(std::vector<std::string>& unset) : unset_(&unset) {}

    template <class T>
    void Add(std::string_view name, T& field, FieldCheck check = {}) {
        static_assert(!std::is_enum_v<T>, "an enum field names its last value: AddEnum");
        if constexpr (field_kinds::kReference<T>) {
            if (copy_ != nullptr) copy_->Remap(field);
            if (unset_ != nullptr && check.required && IsUnset(field)) unset_->emplace_back(name);
        }
        if (listing_ == nullptr) return;
        if constexpr (field_kinds::kComponentReference<T>)
            listing_->AddComponentReference(std::string(name), field);
        else if constexpr (field_kinds::kComponentReferenceList<T>)
            listing_->AddComponentReferences(std::string(name), field);
        else
            listing_->Add(std::string(name), field);
        Limit(check);
    }

    // An enum shown as its number; a number that names no value (outside 0..last) is refused.
    template <class E>
        requires std::is_enum_v<E>
    void AddEnum(std::string_view name, E& field, E last) {
        if (listing_ == nullptr) return;
        listing_->AddEnum(std::string(name), field, last);
        listing_->Fields().back().expects = "0.." + std::to_string(static_cast<int>(last));
    }

    // Fields the inspector shows through their own reading (and writing); references never hide here.
    template <class Get>
    void AddReadOnly(std::string_view name, Get&& get) {
        if (listing_ != nullptr) listing_->AddReadOnly(std::string(name), std::forward<Get>(get));
    }
    template <class Get, class Set>
    void AddCustom(std::string_view name, Get&& get, Set&& set, FieldCheck check = {}) {
        if (listing_ == nullptr) return;
        listing_->AddCustom(std::string(name), std::forward<Get>(get), std::forward<Set>(set));
        Limit(check);
    }

private:
    template <class P>
    static bool IsUnset(P* reference) {
        return reference == nullptr;
    }
    template <class P>
    static bool IsUnset(const std::vector<P*>& references) {
        for (const P* reference : references)
            if (reference == nullptr) return true;
        return references.empty();
    }

    // Wraps the setter just listed so that it refuses numbers outside the check's range.
    void Limit(const FieldCheck& check);

    FieldList* listing_ = nullptr;
    const CopyMap* copy_ = nullptr;
    std::vector<std::string>* unset_ = nullptr;
};

// The required references of a component that are not set, by field name.
std::vector<std::string> UnsetRequiredFields(Component& component);

}  // namespace vortello::engine
