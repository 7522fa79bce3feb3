#pragma once

#include <map>
#include <string>

#include "engine/component.h"

namespace vortello::engine {

// Holds an animation controller's state: integer parameters and playback speed. Presenters pick the
// animation from the parameters.
class Animator : public ComponentOf<Animator> {
public:
    std::string_view TypeName() const override { return "Animator"; }
    void DeclareFields(FieldTable& fields) override;

    float speed = 1.0f;

    void SetInteger(const std::string& name, int value) { parameters_[name] = value; }
    int GetInteger(const std::string& name) const;

private:
    std::map<std::string, int> parameters_;
};

}  // namespace vortello::engine
