#pragma once

#include <string>

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/text.h"

namespace vortello::game {

// Small builders for the screen elements of the composition. Positions are pixel offsets of the
// element's centre from its parent element's centre (the screen centre at the top).
engine::GameObject& MakeElement(engine::Scene& scene, const std::string& name, engine::GameObject& parent,
                                engine::Vector2 position, engine::Vector2 size);
engine::GameObject& MakeImage(engine::Scene& scene, const std::string& name, engine::GameObject& parent,
                              engine::Vector2 position, engine::Vector2 size, const std::string& sprite);
engine::GameObject& MakeText(engine::Scene& scene, const std::string& name, engine::GameObject& parent,
                             engine::Vector2 position, engine::Vector2 size, const std::string& content,
                             int fontSize = 60);
// The text component of an element MakeText made.
engine::Text* TextOf(engine::GameObject& label);
engine::GameObject& MakeButton(engine::Scene& scene, const std::string& name, engine::GameObject& parent,
                               engine::Vector2 position, engine::Vector2 size, const std::string& sprite);

}  // namespace vortello::game
