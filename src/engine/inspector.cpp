/*
 * Turns component members into named getters and setters over JSON-shaped values, and operations
 * into methods found by name. A getter copies the member's current value out; the setters built
 * here convert the incoming value first and assign only on success, so a refused value leaves the
 * member unchanged. These closures refer to the members themselves, so they must not be called
 * once the component is gone. The argument helpers read a call's values by the same kind of
 * conversion.
 */
#include "engine/inspector.h"

#include <charconv>
#include <cmath>

#include "engine/game_object.h"
#include "engine/scene.h"

namespace vortello::engine {

double FloatAsDecimal(float f) {
    // Infinity and NaN have no decimal digits to recover, so they are passed on directly.
    if (!std::isfinite(f)) return static_cast<double>(f);
    char buffer[32];
    // Writes the shortest text that reads back as the same float, then parses it as a double: 0.1f
    // becomes 0.1, where a plain cast would give 0.10000000149011612.
    const auto written = std::to_chars(buffer, buffer + sizeof(buffer), f);
    double value = 0.0;
    std::from_chars(buffer, written.ptr, value);
    return value;
}

// Strict: the number 1 or the text "true" gives nullopt.
std::optional<bool> FieldValue::AsBool() const {
    if (const auto* b = std::get_if<bool>(&value)) return *b;
    return std::nullopt;
}

std::optional<std::int64_t> FieldValue::AsInteger() const {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
    // Accepts 3.0 as 3 and refuses 3.5. Below 9.0e15, which is under 2^53, a double holds whole
    // numbers exactly, and the cast cannot overflow.
    if (const auto* d = std::get_if<double>(&value); d != nullptr && std::isfinite(*d) && std::trunc(*d) == *d &&
                                                     std::fabs(*d) < 9.0e15)
        return static_cast<std::int64_t>(*d);
    return std::nullopt;
}

std::optional<double> FieldValue::AsNumber() const {
    // An integer beyond 2^53 in magnitude may be rounded here.
    if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&value)) return *d;
    return std::nullopt;
}

const std::string* FieldValue::AsString() const { return std::get_if<std::string>(&value); }

ObjectReference MakeReference(const GameObject* object) {
    // No object reads as an empty path that is not active, so callers can pass null.
    if (object == nullptr) return {"", false};
    return {object->Path(), object->ActiveInHierarchy()};
}

namespace {

// How a JSON-shaped value becomes each kind of field; nullopt when it has the wrong form.
std::optional<bool> ToBool(const FieldValue& v) { return v.AsBool(); }
std::optional<int> ToInt(const FieldValue& v) {
    const auto i = v.AsInteger();
    // Checked before narrowing: 2147483648 is refused instead of wrapping to a negative int.
    if (!i || *i < INT32_MIN || *i > INT32_MAX) return std::nullopt;
    return static_cast<int>(*i);
}
std::optional<std::int64_t> ToInt64(const FieldValue& v) {
    return v.AsInteger();
}
std::optional<float> ToFloat(const FieldValue& v) {
    const auto n = v.AsNumber();
    if (!n) return std::nullopt;
    return static_cast<float>(*n);
}
std::optional<double> ToDouble(const FieldValue& v) { return v.AsNumber(); }
std::optional<std::string> ToText(const FieldValue& v) {
    const std::string* s = v.AsString();
    if (s == nullptr) return std::nullopt;
    return *s;
}

// Shared by the single-value Add overloads. The field is captured by reference, so the getter sees
// later changes, while the converter is copied into the setter.
template <class T, class Convert>
void AddValue(FieldList& fields, std::string name, T& field, Convert convert) {
    fields.AddCustom(std::move(name), [&field] { return FieldValue(field); },
                     [&field, convert](const FieldValue& v) {
                         const auto converted = convert(v);
                         if (converted) field = *converted;
                         return converted.has_value();
                     });
}

// The items of a list value, when every item has the right form.
template <class T, class Convert>
std::optional<std::vector<T>> ReadList(const FieldValue& v, Convert convert) {
    const auto* array = std::get_if<FieldArray>(&v.value);
    if (array == nullptr) return std::nullopt;
    std::vector<T> values;
    // One bad item refuses the whole list: [1, 2, "x"] read as ints gives nullopt, not [1, 2]. An
    // empty array is a valid, empty list.
    for (const FieldValue& item : *array) {
        const auto converted = convert(item);
        if (!converted) return std::nullopt;
        values.push_back(*converted);
    }
    return values;
}

// A list takes a new value only when every item has the right form.
template <class T, class Convert>
void AddList(FieldList& fields, std::string name, std::vector<T>& field, Convert convert) {
    // Each item passes through a FieldValue constructor, so floats in a list get their short
    // decimal form too.
    fields.AddCustom(std::move(name), [&field] { return FieldValue(FieldArray(field.begin(), field.end())); },
                     [&field, convert](const FieldValue& v) {
                         auto values = ReadList<T>(v, convert);
                         if (!values) return false;
                         field = std::move(*values);
                         return true;
                     });
}

}  // namespace

void FieldList::Add(std::string name, bool& field) { AddValue(*this, std::move(name), field, ToBool); }
void FieldList::Add(std::string name, int& field) { AddValue(*this, std::move(name), field, ToInt); }
void FieldList::Add(std::string name, std::int64_t& field) { AddValue(*this, std::move(name), field, ToInt64); }
void FieldList::Add(std::string name, float& field) { AddValue(*this, std::move(name), field, ToFloat); }
void FieldList::Add(std::string name, double& field) { AddValue(*this, std::move(name), field, ToDouble); }
void FieldList::Add(std::string name, std::string& field) { AddValue(*this, std::move(name), field, ToText); }

// Captures the pointer variable, not its target, so the getter follows reassignment. The null
// setter makes the field read-only.
void FieldList::Add(std::string name, GameObject*& field) {
    fields_.push_back({std::move(name), [&field] { return FieldValue(MakeReference(field)); }, nullptr});
}

void FieldList::Add(std::string name, std::vector<GameObject*>& field) {
    fields_.push_back({std::move(name),
                       [&field] {
                           FieldArray items;
                           // Null entries keep their place as empty references, so positions match
                           // the original list.
                           for (const GameObject* o : field) items.emplace_back(MakeReference(o));
                           return FieldValue(std::move(items));
                       },
                       nullptr});
}

void FieldList::Add(std::string name, std::vector<int>& field) { AddList(*this, std::move(name), field, ToInt); }
void FieldList::Add(std::string name, std::vector<float>& field) {
    AddList(*this, std::move(name), field, ToFloat);
}
void FieldList::Add(std::string name, std::vector<std::string>& field) {
    AddList(*this, std::move(name), field, ToText);
}

void FieldList::Add(std::string name, std::shared_ptr<const std::vector<std::string>>& field) {
    AddCustom(
        std::move(name),
        [&field] { return field ? FieldValue(FieldArray(field->begin(), field->end())) : FieldValue(FieldArray{}); },
        [&field](const FieldValue& v) {
            auto values = ReadList<std::string>(v, ToText);
            if (!values) return false;
            // Builds a new vector and moves only this pointer to it; other holders of the old list
            // still see the old items.
            field = std::make_shared<const std::vector<std::string>>(std::move(*values));
            return true;
        });
}

void FieldList::AddReadOnly(std::string name, std::function<FieldValue()> get) {
    fields_.push_back({std::move(name), std::move(get), nullptr});
}

void FieldList::AddCustom(std::string name, std::function<FieldValue()> get,
                          std::function<bool(const FieldValue&)> set) {
    fields_.push_back({std::move(name), std::move(get), std::move(set)});
}

// With duplicate names the first one added wins. The result points into the vector, so adding
// another field may invalidate it.
const Field* FieldList::Find(const std::string& name) const {
    for (const Field& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

std::optional<int> IntArgument(const FieldArray& arguments, std::size_t i) {
    // The bounds check comes first, so a missing argument and one of the wrong form both give
    // nullopt.
    return i < arguments.size() ? ToInt(arguments[i]) : std::nullopt;
}

std::optional<bool> BoolArgument(const FieldArray& arguments, std::size_t i) {
    return i < arguments.size() ? arguments[i].AsBool() : std::nullopt;
}

// The string returned belongs to `arguments` and lasts no longer than they do.
const std::string* TextArgument(const FieldArray& arguments, std::size_t i) {
    return i < arguments.size() ? arguments[i].AsString() : nullptr;
}

GameObject* ObjectArgument(Scene& scene, const FieldArray& arguments, std::size_t i) {
    const std::string* path = TextArgument(arguments, i);
    // The scene is searched only when the argument is present and is text.
    return path == nullptr ? nullptr : scene.FindIncludingInactive(*path);
}

// Wraps the action to fit the common call form: arguments are ignored and nullopt reports that
// there is no result.
void MethodList::Add(std::string name, std::function<void()> action) {
    methods_.push_back({std::move(name),
                        [action = std::move(action)](const FieldArray&) -> std::optional<FieldValue> {
                            action();
                            return std::nullopt;
                        },
                        0});
}

// The returned value is wrapped in an optional, so even a null FieldValue counts as a result,
// unlike with Add.
void MethodList::AddWithResult(std::string name, std::function<FieldValue()> action) {
    methods_.push_back({std::move(name),
                        [action = std::move(action)](const FieldArray&) -> std::optional<FieldValue> {
                            return action();
                        },
                        0});
}

// The minimum is only stored beside the action; calling the method runs the action directly,
// without a count check in between.
void MethodList::AddWithArguments(std::string name, int minArguments,
                                  std::function<std::optional<FieldValue>(const FieldArray&)> action) {
    methods_.push_back({std::move(name), std::move(action), minArguments});
}

// As with fields, the first match wins and the pointer holds only until the list grows.
const Method* MethodList::Find(const std::string& name) const {
    for (const Method& m : methods_)
        if (m.name == name) return &m;
    return nullptr;
}

}  // namespace vortello::engine
