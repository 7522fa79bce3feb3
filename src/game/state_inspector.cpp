/*
 * Resolves a text selector to a scene object, a component or a game-wide table, then reads, writes
 * or calls what it names. Split cuts the text into type, path and member, and Members fills field
 * or method lists from the matching table or from the component that FindComponent picks. Read,
 * Write, Call and HasOperation then look the member up by name in those lists. The lists are built
 * afresh on each call, so no component found is remembered between calls. A target or member that
 * cannot be found gives an error text, or false from HasOperation.
 */
#include "game/state_inspector.h"

#include "engine/button.h"
#include "engine/image.h"
#include "engine/input_field.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"
#include "progress/configuration_fields.h"

namespace vortello::game {

StateInspector::StateInspector(engine::Scene& scene) : scene_(&scene) {
    // The null second entry leaves the table's methods function empty. Members tests for that
    // before calling it, since calling an empty std::function throws, so a Call on this table ends
    // in "no such operation".
    statics_["Configuration"] = {ListConfigurationFields, nullptr};
}

using engine::Component;
using engine::FieldList;
using engine::FieldObject;
using engine::FieldValue;
using engine::GameObject;
using engine::MethodList;

namespace {

struct Selector {
    std::string type;
    std::string path;   // from "Type[path]"
    std::string member;  // after the first '.' outside brackets
};

// "Wall[WardenStones(Clone)#1].wallSpeed" gives type "Wall", path "WardenStones(Clone)#1" and
// member "wallSpeed"; "Wall" alone leaves path and member empty. "Wall[]" also has an empty path,
// so it means the same as "Wall".
Selector Split(const std::string& text) {
    Selector s;
    std::size_t i = 0;
    while (i < text.size() && text[i] != '.' && text[i] != '[') ++i;
    s.type = text.substr(0, i);
    if (i < text.size() && text[i] == '[') {
        const std::size_t close = text.find(']', i);
        // An unclosed bracket yields a wholly empty selector; its empty type makes FindComponent
        // return null, so the callers report a missing component.
        if (close == std::string::npos) return {};
        // For "Wall[A].x", i is 4 and close is 6, so the path is 6 - 4 - 1 = 1 character long.
        // Dots inside the brackets stay in the path because the search for the member starts after
        // the closing one.
        s.path = text.substr(i + 1, close - i - 1);
        i = close + 1;
    }
    if (i < text.size() && text[i] == '.') s.member = text.substr(i + 1);
    return s;
}

FieldValue AllFields(FieldList& fields) {
    FieldObject all;
    for (const auto& field : fields.Fields()) all[field.name] = field.get();
    return FieldValue(std::move(all));
}

}  // namespace

// With a path, only that object is asked, even if it is inactive, and there is no fallback to
// other objects. Without one, the first match in the scene's visiting order wins, which may change
// as objects come and go; use a path where several objects hold the type.
Component* StateInspector::FindComponent(const std::string& selector) const {
    const Selector s = Split(selector);
    if (s.type.empty()) return nullptr;
    if (!s.path.empty()) {
        GameObject* object = scene_->FindIncludingInactive(s.path);
        return object == nullptr ? nullptr : object->FindComponentByTypeName(s.type);
    }
    // Live instances on active objects first, then the rest.
    for (bool includeInactive : {false, true}) {
        Component* found = nullptr;
        scene_->ForEachObject(includeInactive, [&](GameObject& o) {
            // The visit goes on after a match, so the null test is what keeps the first one
            // instead of the last.
            if (found == nullptr) found = o.FindComponentByTypeName(s.type);
        });
        if (found != nullptr) return found;
    }
    return nullptr;
}

// The keys depend on what the object holds: "text" or "sprite" is absent when no component
// supplies it. Later blocks overwrite earlier ones, so an InputField's text replaces a Text's, and
// a SpriteRenderer's sprite replaces an Image's.
FieldValue StateInspector::ObjectState(const GameObject& object) const {
    FieldObject state;
    state["path"] = object.Path();
    state["active"] = object.ActiveInHierarchy();
    state["activeSelf"] = object.ActiveSelf();
    state["tag"] = object.Tag();
    const auto p = object.Position();
    state["position"] = FieldValue(engine::FieldArray{p.x, p.y, p.z});
    state["rotation"] = object.Rotation();
    const auto scale = object.LocalScale();
    state["scale"] = FieldValue(engine::FieldArray{scale.x, scale.y});
    if (const auto* text = object.GetComponent<engine::Text>()) {
        state["text"] = text->text;
        state["fontSize"] = text->fontSize;
        state["colourPreset"] = text->colourPreset;
    }
    if (const auto* button = object.GetComponent<engine::Button>()) state["interactable"] = button->interactable;
    if (const auto* field = object.GetComponent<engine::InputField>()) state["text"] = field->text;
    if (const auto* image = object.GetComponent<engine::Image>()) state["sprite"] = image->sprite;
    if (const auto* renderer = object.GetComponent<engine::SpriteRenderer>()) {
        state["sprite"] = renderer->sprite;
        state["alpha"] = renderer->colour.a;
        state["visible"] = renderer->IsVisible();
    }
    engine::FieldArray kinds;
    for (const Component* c : object.Components()) kinds.emplace_back(std::string(c->TypeName()));
    state["components"] = FieldValue(std::move(kinds));
    return FieldValue(std::move(state));
}

// Either list pointer may be null when the caller does not need it. A table is considered only
// when the selector has no path, and it then takes precedence over a component type of the same
// name.
bool StateInspector::Members(const std::string& selector, FieldList* fields, MethodList* methods) const {
    const Selector s = Split(selector);
    if (s.path.empty()) {
        if (const auto found = statics_.find(s.type); found != statics_.end()) {
            if (fields != nullptr) found->second.fields(*fields);
            if (methods != nullptr && found->second.methods) found->second.methods(*methods);
            return true;
        }
    }
    Component* component = FindComponent(selector);
    if (component == nullptr) return false;
    if (fields != nullptr) component->ListFields(*fields);
    if (methods != nullptr) component->ListMethods(*methods);
    return true;
}

StateInspector::Result StateInspector::Read(const std::string& target) const {
    constexpr std::string_view kObjectPrefix = "object ";
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. It comes before Split because the rest is an object path, in which dots and brackets
    // must not be cut.
    if (target.rfind(kObjectPrefix, 0) == 0) {
        const std::string path = target.substr(kObjectPrefix.size());
        GameObject* object = scene_->FindIncludingInactive(path);
        if (object == nullptr) return {std::nullopt, "no such object: " + path};
        return {ObjectState(*object), ""};
    }
    const Selector s = Split(target);
    FieldList fields;
    if (!Members(target, &fields, nullptr)) return {std::nullopt, "no such component: " + s.type};
    if (s.member.empty()) return {AllFields(fields), ""};
    const engine::Field* field = fields.Find(s.member);
    if (field == nullptr) return {std::nullopt, "no such field: " + s.type + "." + s.member};
    return {field->get(), ""};
}

// The checks run from target to field to write access to value, so the error names the first
// obstacle. Unlike Read, there is no whole-component case: a member name is needed.
std::string StateInspector::Write(const std::string& componentField, const FieldValue& value) const {
    const Selector s = Split(componentField);
    FieldList fields;
    if (!Members(componentField, &fields, nullptr)) return "no such component: " + s.type;
    const engine::Field* field = fields.Find(s.member);
    if (field == nullptr) return "no such field: " + s.type + "." + s.member;
    if (!field->set) return "read-only field: " + s.type + "." + s.member;
    // The setter itself judges the value and returns false to refuse it; the field's own hint, if
    // it has one, is added to the error.
    if (!field->set(value)) {
        const std::string refused = "wrong value for " + s.type + "." + s.member;
        return field->expects.empty() ? refused : refused + ": takes " + field->expects;
    }
    return "";
}

StateInspector::Result StateInspector::Call(const std::string& componentMethod,
                                            const engine::FieldArray& arguments) const {
    const Selector s = Split(componentMethod);
    MethodList methods;
    if (!Members(componentMethod, nullptr, &methods)) return {std::nullopt, "no such component: " + s.type};
    const engine::Method* method = methods.Find(s.member);
    if (method == nullptr) return {std::nullopt, "no such operation: " + s.type + "." + s.member};
    // Only the lower bound is checked here; surplus arguments are passed on to the operation.
    if (static_cast<int>(arguments.size()) < method->minArguments)
        return {std::nullopt, "too few arguments for " + s.type + "." + s.member};
    return {method->call(arguments), ""};
}

bool StateInspector::HasOperation(const std::string& componentMethod) const {
    MethodList methods;
    // Members must run first, as it fills the list that Find searches; the && guarantees that
    // order.
    return Members(componentMethod, nullptr, &methods) && methods.Find(Split(componentMethod).member) != nullptr;
}

std::vector<std::string> StateInspector::Tree(const std::string& path) const {
    std::vector<std::string> lines;
    // A std::function held by name lets the lambda call itself for the children. The name is
    // captured by reference, so it must not be used after Tree returns.
    const std::function<void(const GameObject&, int)> print = [&](const GameObject& o, int depth) {
        std::string line(static_cast<std::size_t>(depth) * 2, ' ');
        // Labelled as a path names it: the second and later of one name among siblings carry "#K".
        line += o.Label();
        // This is the object's own flag, so a child can read [active] beneath an [inactive]
        // parent.
        line += o.ActiveSelf() ? " [active]" : " [inactive]";
        if (!o.Components().empty()) {
            line += " (";
            bool first = true;
            for (const Component* c : o.Components()) {
                if (!first) line += ", ";
                line += c->TypeName();
                first = false;
            }
            line += ")";
        }
        lines.push_back(std::move(line));
        for (const GameObject* child : o.Children())
            if (!child->IsDestroyed()) print(*child, depth + 1);
    };
    // An unknown path gives an empty list and no error.
    if (path.empty()) {
        for (const GameObject* root : scene_->Roots()) print(*root, 0);
    } else if (const GameObject* object = scene_->FindIncludingInactive(path)) {
        print(*object, 0);
    }
    return lines;
}

}  // namespace vortello::game
