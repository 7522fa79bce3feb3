/*
 * Builds screen elements in layers: the plain element gets its parent and a RectLayout, an image
 * adds a sprite to that, and a button adds a Button component to an image. Text is a second branch
 * on the plain element. Each of the four builders returns a reference to the new scene object, so
 * callers can go on adding components and children to it.
 */
#include "game/ui_factory.h"

#include "engine/button.h"
#include "engine/image.h"
#include "engine/rect_layout.h"
#include "engine/text.h"

namespace vortello::game {

engine::GameObject& MakeElement(engine::Scene& scene, const std::string& name, engine::GameObject& parent,
                                engine::Vector2 position, engine::Vector2 size) {
    engine::GameObject& object = scene.CreateObject(name, &parent);
    auto& layout = object.AddComponent<engine::RectLayout>();
    layout.anchoredPosition = position;
    layout.size = size;
    return object;
}

engine::GameObject& MakeImage(engine::Scene& scene, const std::string& name, engine::GameObject& parent,
                              engine::Vector2 position, engine::Vector2 size, const std::string& sprite) {
    engine::GameObject& object = MakeElement(scene, name, parent, position, size);
    object.AddComponent<engine::Image>().sprite = sprite;
    return object;
}

engine::GameObject& MakeText(engine::Scene& scene, const std::string& name, engine::GameObject& parent,
                             engine::Vector2 position, engine::Vector2 size, const std::string& content,
                             int fontSize) {
    engine::GameObject& object = MakeElement(scene, name, parent, position, size);
    auto& text = object.AddComponent<engine::Text>();
    text.text = content;
    text.fontSize = fontSize;
    return object;
}

engine::GameObject& MakeButton(engine::Scene& scene, const std::string& name, engine::GameObject& parent,
                               engine::Vector2 position, engine::Vector2 size, const std::string& sprite) {
    engine::GameObject& object = MakeImage(scene, name, parent, position, size, sprite);
    object.AddComponent<engine::Button>();
    return object;
}

// Null when the object itself carries no Text. A button from MakeButton has none, because a
// caption is a separate child object.
engine::Text* TextOf(engine::GameObject& label) {
    return label.GetComponent<engine::Text>();
}

}  // namespace vortello::game
