#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vortello::engine {

class GameObject;
class Component;

// A reference to a scene object as tools show it.
struct ObjectReference {
    std::string path;
    bool active = false;
    bool operator==(const ObjectReference&) const = default;
};

double FloatAsDecimal(float f);

struct FieldValue;
using FieldArray = std::vector<FieldValue>;
using FieldObject = std::map<std::string, FieldValue>;

// A JSON-shaped value: what the inspector reads from and writes to a component field.
struct FieldValue {
    std::variant<std::monostate, bool, std::int64_t, double, std::string, ObjectReference, FieldArray,
                 FieldObject>
        value;

    FieldValue() = default;
    FieldValue(bool b) : value(b) {}
    FieldValue(int i) : value(std::int64_t{i}) {}
    FieldValue(std::int64_t i) : value(i) {}
    // Floats keep their shortest decimal form (0.6f shows as 0.6, not 0.6000000238418579).
    FieldValue(float f) : value(FloatAsDecimal(f)) {}
    FieldValue(double d) : value(d) {}
    FieldValue(const char* s) : value(std::string(s)) {}
    FieldValue(std::string s) : value(std::move(s)) {}
    FieldValue(ObjectReference r) : value(std::move(r)) {}
    FieldValue(FieldArray a) : value(std::move(a)) {}
    FieldValue(FieldObject o) : value(std::move(o)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(value); }
    std::optional<bool> AsBool() const;
    std::optional<std::int64_t> AsInteger() const;  // also whole reals
    std::optional<double> AsNumber() const;         // integers and reals
    const std::string* AsString() const;
    bool operator==(const FieldValue&) const = default;
};

ObjectReference MakeReference(const GameObject* object);

// One named field of a component's data model. A field without a setter is read-only.
struct Field {
    Field(std::string fieldName, std::function<FieldValue()> getter, std::function<bool(const FieldValue&)> setter)
        : name(std::move(fieldName)), get(std::move(getter)), set(std::move(setter)) {}

    std::string name;
    std::function<FieldValue()> get;
    std::function<bool(const FieldValue&)> set;  // false when the value has the wrong form
    std::string expects;                         // what the setter takes beyond the form ("0..1"), if anything
};

class FieldList {
public:
    void Add(std::string name, bool& field);
    void Add(std::string name, int& field);
    void Add(std::string name, std::int64_t& field);
    void Add(std::string name, float& field);
    void Add(std::string name, double& field);
    void Add(std::string name, std::string& field);
    void Add(std::string name, GameObject*& field);
    void Add(std::string name, std::vector<GameObject*>& field);
    void Add(std::string name, std::vector<int>& field);
    void Add(std::string name, std::vector<float>& field);
    void Add(std::string name, std::vector<std::string>& field);
    // A list that copies share: a new value replaces it for this component only.
    void Add(std::string name, std::shared_ptr<const std::vector<std::string>>& field);

    // A reference to a component is shown as its object.
    template <class C>
    void AddComponentReference(std::string name, C*& field) {
        fields_.push_back({std::move(name), [&field] { return FieldValue(MakeReference(OwnerOf(field))); }, nullptr});
    }
    template <class C>
    void AddComponentReferences(std::string name, std::vector<C*>& field) {
        fields_.push_back({std::move(name),
                           [&field] {
                               FieldArray items;
                               for (C* c : field) items.emplace_back(MakeReference(OwnerOf(c)));
                               return FieldValue(std::move(items));
                           },
                           nullptr});
    }

    // An enum shown as its number; a number that names no value (outside 0..last) is refused.
    template <class E>
        requires std::is_enum_v<E>
    void AddEnum(std::string name, E& field, E last) {
        fields_.push_back({std::move(name), [&field] { return FieldValue(static_cast<int>(field)); },
                           [&field, last](const FieldValue& v) {
                               auto i = v.AsInteger();
                               if (!i || *i < 0 || *i > static_cast<std::int64_t>(last)) return false;
                               field = static_cast<E>(*i);
                               return true;
                           }});
    }

    void AddReadOnly(std::string name, std::function<FieldValue()> get);
    void AddCustom(std::string name, std::function<FieldValue()> get,
                   std::function<bool(const FieldValue&)> set);

    std::vector<Field>& Fields() { return fields_; }
    const Field* Find(const std::string& name) const;

private:
    template <class C>
    static GameObject* OwnerOf(C* component) {
        return component == nullptr ? nullptr : component->Owner();
    }
    std::vector<Field> fields_;
};

// Public operations that tools may call with JSON-shaped arguments.
struct Method {
    std::string name;
    std::function<std::optional<FieldValue>(const FieldArray& arguments)> call;  // nullopt: no result
    int minArguments = 0;
};

// Arguments of a call by position and kind; nullopt or null when missing or of another form.
std::optional<int> IntArgument(const FieldArray& arguments, std::size_t i);
std::optional<bool> BoolArgument(const FieldArray& arguments, std::size_t i);
const std::string* TextArgument(const FieldArray& arguments, std::size_t i);
// An object named by its path (as "tree" shows it), inactive ones included.
GameObject* ObjectArgument(class Scene& scene, const FieldArray& arguments, std::size_t i);

class MethodList {
public:
    void Add(std::string name, std::function<void()> action);
    void AddWithResult(std::string name, std::function<FieldValue()> action);
    void AddWithArguments(std::string name, int minArguments,
                          std::function<std::optional<FieldValue>(const FieldArray&)> action);
    const Method* Find(const std::string& name) const;
    const std::vector<Method>& Methods() const { return methods_; }

private:
    std::vector<Method> methods_;
};

}  // namespace vortello::engine
