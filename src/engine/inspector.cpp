#include "engine/inspector.h"

#include <charconv>
#include <cmath>

#include "engine/game_object.h"

namespace vortello::engine {

double FloatAsDecimal(float f) {
    if (!std::isfinite(f)) return static_cast<double>(f);
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof(buffer), f);
    double value = 0.0;
    std::from_chars(buffer, written.ptr, value);
    return value;
}

std::optional<bool> FieldValue::AsBool() const {
    if (const auto* b = std::get_if<bool>(&value)) return *b;
    return std::nullopt;
}

std::optional<std::int64_t> FieldValue::AsInteger() const {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
    if (const auto* d = std::get_if<double>(&value); d != nullptr && std::isfinite(*d) && std::trunc(*d) == *d &&
                                                     std::fabs(*d) < 9.0e15)
        return static_cast<std::int64_t>(*d);
    return std::nullopt;
}

std::optional<double> FieldValue::AsNumber() const {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&value)) return *d;
    return std::nullopt;
}

const std::string* FieldValue::AsString() const { return std::get_if<std::string>(&value); }

ObjectReference MakeReference(const GameObject* object) {
    if (object == nullptr) return {"", false};
    return {object->Path(), object->ActiveInHierarchy()};
}

namespace {
template <class T>
std::vector<T> ToVector(const FieldValue& v, const std::function<std::optional<T>(const FieldValue&)>& convert,
                        bool& ok) {
    std::vector<T> out;
    const auto* array = std::get_if<FieldArray>(&v.value);
    ok = array != nullptr;
    if (!ok) return out;
    for (const FieldValue& item : *array) {
        auto converted = convert(item);
        if (!converted) {
            ok = false;
            return {};
        }
        out.push_back(*converted);
    }
    return out;
}
}  // namespace

void FieldList::Add(std::string name, bool& field) {
    AddCustom(std::move(name), [&field] { return FieldValue(field); },
              [&field](const FieldValue& v) {
                  auto b = v.AsBool();
                  if (b) field = *b;
                  return b.has_value();
              });
}

void FieldList::Add(std::string name, int& field) {
    AddCustom(std::move(name), [&field] { return FieldValue(field); },
              [&field](const FieldValue& v) {
                  auto i = v.AsInteger();
                  if (!i || *i < INT32_MIN || *i > INT32_MAX) return false;
                  field = static_cast<int>(*i);
                  return true;
              });
}

void FieldList::Add(std::string name, float& field) {
    AddCustom(std::move(name), [&field] { return FieldValue(field); },
              [&field](const FieldValue& v) {
                  auto n = v.AsNumber();
                  if (n) field = static_cast<float>(*n);
                  return n.has_value();
              });
}

void FieldList::Add(std::string name, double& field) {
    AddCustom(std::move(name), [&field] { return FieldValue(field); },
              [&field](const FieldValue& v) {
                  auto n = v.AsNumber();
                  if (n) field = *n;
                  return n.has_value();
              });
}

void FieldList::Add(std::string name, std::string& field) {
    AddCustom(std::move(name), [&field] { return FieldValue(field); },
              [&field](const FieldValue& v) {
                  const std::string* s = v.AsString();
                  if (s != nullptr) field = *s;
                  return s != nullptr;
              });
}

void FieldList::Add(std::string name, GameObject*& field) {
    fields_.push_back({std::move(name), [&field] { return FieldValue(MakeReference(field)); }, nullptr,
                       [&field](const std::function<GameObject*(GameObject*)>& map) {
                           if (field != nullptr) field = map(field);
                       }});
}

void FieldList::Add(std::string name, std::vector<GameObject*>& field) {
    fields_.push_back({std::move(name),
                       [&field] {
                           FieldArray items;
                           for (const GameObject* o : field) items.emplace_back(MakeReference(o));
                           return FieldValue(std::move(items));
                       },
                       nullptr,
                       [&field](const std::function<GameObject*(GameObject*)>& map) {
                           for (GameObject*& o : field)
                               if (o != nullptr) o = map(o);
                       }});
}

void FieldList::Add(std::string name, std::vector<int>& field) {
    AddCustom(std::move(name),
              [&field] {
                  FieldArray items(field.begin(), field.end());
                  return FieldValue(std::move(items));
              },
              [&field](const FieldValue& v) {
                  bool ok = false;
                  auto values = ToVector<int>(
                      v,
                      [](const FieldValue& item) -> std::optional<int> {
                          auto i = item.AsInteger();
                          if (!i || *i < INT32_MIN || *i > INT32_MAX) return std::nullopt;
                          return static_cast<int>(*i);
                      },
                      ok);
                  if (ok) field = std::move(values);
                  return ok;
              });
}

void FieldList::Add(std::string name, std::vector<float>& field) {
    AddCustom(std::move(name),
              [&field] {
                  FieldArray items(field.begin(), field.end());
                  return FieldValue(std::move(items));
              },
              [&field](const FieldValue& v) {
                  bool ok = false;
                  auto values = ToVector<float>(
                      v,
                      [](const FieldValue& item) -> std::optional<float> {
                          auto n = item.AsNumber();
                          if (!n) return std::nullopt;
                          return static_cast<float>(*n);
                      },
                      ok);
                  if (ok) field = std::move(values);
                  return ok;
              });
}

void FieldList::Add(std::string name, std::vector<std::string>& field) {
    AddCustom(std::move(name),
              [&field] {
                  FieldArray items(field.begin(), field.end());
                  return FieldValue(std::move(items));
              },
              [&field](const FieldValue& v) {
                  bool ok = false;
                  auto values = ToVector<std::string>(
                      v,
                      [](const FieldValue& item) -> std::optional<std::string> {
                          const std::string* s = item.AsString();
                          if (s == nullptr) return std::nullopt;
                          return *s;
                      },
                      ok);
                  if (ok) field = std::move(values);
                  return ok;
              });
}

void FieldList::AddReadOnly(std::string name, std::function<FieldValue()> get) {
    fields_.push_back({std::move(name), std::move(get), nullptr, nullptr});
}

void FieldList::AddCustom(std::string name, std::function<FieldValue()> get,
                          std::function<bool(const FieldValue&)> set) {
    fields_.push_back({std::move(name), std::move(get), std::move(set), nullptr});
}

const Field* FieldList::Find(const std::string& name) const {
    for (const Field& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

void MethodList::Add(std::string name, std::function<void()> action) {
    methods_.push_back({std::move(name),
                        [action = std::move(action)](const FieldArray&) -> std::optional<FieldValue> {
                            action();
                            return std::nullopt;
                        },
                        0});
}

void MethodList::AddWithResult(std::string name, std::function<FieldValue()> action) {
    methods_.push_back({std::move(name),
                        [action = std::move(action)](const FieldArray&) -> std::optional<FieldValue> {
                            return action();
                        },
                        0});
}

void MethodList::AddWithArguments(std::string name, int minArguments,
                                  std::function<std::optional<FieldValue>(const FieldArray&)> action) {
    methods_.push_back({std::move(name), std::move(action), minArguments});
}

const Method* MethodList::Find(const std::string& name) const {
    for (const Method& m : methods_)
        if (m.name == name) return &m;
    return nullptr;
}

}  // namespace vortello::engine
