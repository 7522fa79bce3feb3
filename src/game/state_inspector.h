#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/inspector.h"
#include "engine/scene.h"

namespace vortello::game {

// Reads and writes component fields and calls component operations by the names the game uses:
// "GameManager.continueCliced", "Wall[WardenStones(Clone)#1].wallSpeed", "object Game/Score".
// Serves the simulator, the desktop game's debug overlay and bug reports.
class StateInspector {
public:
    explicit StateInspector(engine::Scene& scene);

    struct Result {
        std::optional<engine::FieldValue> value;
        std::string error;  // set when the target does not exist
    };

    // TARGET: "Component.field", "Component", "Type[path].field", "object PATH".
    Result Read(const std::string& target) const;
    // Returns an error text, empty on success.
    std::string Write(const std::string& componentField, const engine::FieldValue& value) const;
    // Calls "Component.Method"; the result holds the returned value, if the operation returns one.
    Result Call(const std::string& componentMethod, const engine::FieldArray& arguments) const;
    bool HasOperation(const std::string& componentMethod) const;

    engine::Component* FindComponent(const std::string& selector) const;
    engine::FieldValue ObjectState(const engine::GameObject& object) const;
    // One line per object below the path (all roots when empty): names, active flags, component kinds.
    std::vector<std::string> Tree(const std::string& path) const;

private:
    // The fields and operations of the target's component (or of a game-wide table such as
    // "Configuration"); false when there is no such target.
    bool Members(const std::string& selector, engine::FieldList* fields, engine::MethodList* methods) const;

    // Game-wide tables that no scene object holds, by name.
    struct Static {
        std::function<void(engine::FieldList&)> fields;
        std::function<void(engine::MethodList&)> methods;
    };
    std::map<std::string, Static> statics_;
    engine::Scene* scene_;
};

}  // namespace vortello::game
