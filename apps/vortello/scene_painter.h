#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "canvas_view.h"
#include "prescaled_images.h"
#include "sdl.h"
#include "sprite_textures.h"
#include "text_textures.h"

namespace vortello::engine {
class Scene;
class GameObject;
class Image;
class SpriteRenderer;
}  // namespace vortello::engine

namespace vortello::desktop {

// Draws the scene model as it is: nothing here changes the scene.
//   1. full-screen backdrop pictures of the screen layer (they stand behind the world, as a
//      background canvas does);
//   2. world pictures by sorting order, then far to near, then hierarchy order;
//   3. screen elements in hierarchy order (parents under children), the rows of a scroll view only
//      inside its view.
// Only objects active in the hierarchy and enabled components are drawn.
//
// The designer's animations are played here from the animator parameters: a screen element with an
// animator and a picture is a badge that pops up for a moment when its "state" turns 1 and is not
// shown otherwise; a text with an animator pulses gently at the animator's speed.
//
// Motion the game's model leaves to its presenter: a falling craft (a craft picture on a body with
// gravity) tilts with its vertical speed; the moment it turns into its crashed picture the world
// shakes briefly and a burst flies out from it; the flight's score text pops when it changes.
class ScenePainter {
public:
    ScenePainter(SDL_Renderer* renderer, std::string fontPath);

    // Makes the pictures of every object now in the scene, hidden templates included, so that a
    // flight does not stall the first time a wall or gem appears.
    void Prepare(const engine::Scene& scene);
    // Draws into the renderer's whole output; does not present.
    void Paint(const engine::Scene& scene);
    // The canvas placement used by the latest Paint.
    const CanvasView& View() const { return view_; }
    // Where the pointer is held down (canvas pixels): the control on top there looks pressed.
    void SetHeldPoint(std::optional<engine::Vector2> point) { held_ = point; }

    SpriteTextures& Sprites() { return sprites_; }
    TextTextures& Texts() { return texts_; }
    PrescaledImages& Prescaled() { return prescaled_; }
    // Pictures drawn by the latest Paint (world and screen), for tests and the frame-time overlay.
    int DrawnCount() const { return drawn_; }

    static bool IsBackdrop(const engine::GameObject& object, const engine::Image& image);

private:
    struct WorldItem {
        const engine::SpriteRenderer* renderer;
        int order;
        float depth;
        int sequence;
    };

    // How an animation shows an element this frame.
    struct Look {
        bool shown = true;
        float scale = 1.0f;
        float alpha = 1.0f;
    };
    struct Badge {
        int state = 0;
        double since = -1.0;  // running time when "state" last turned 1
        bool seen = false;
    };

    // A crash seen by the painter: when and where (output pixels).
    struct Crash {
        const engine::GameObject* craft = nullptr;
        bool dead = false;
        double at = -1.0;
        engine::Vector2 point;
    };

    void DrawSprite(const engine::Scene& scene, const engine::SpriteRenderer& renderer);
    // The tilt, in SDL's degrees, of a craft on a falling body; 0 for anything else.
    static double CraftTilt(const engine::GameObject& object, const engine::SpriteRenderer& renderer);
    void NoteCraft(const engine::GameObject& object, const engine::SpriteRenderer& renderer, engine::Vector2 centre);
    engine::Vector2 Shake() const;
    void DrawBurst();
    float ScorePop(const engine::GameObject& object);
    const engine::GameObject* PressedControl(const engine::Scene& scene) const;
    void DrawScreenObject(const engine::GameObject& object, bool backdropsOnly);
    void DrawScreenParts(const engine::GameObject& object, const SDL_FRect& rect, const Look& look, bool backdropsOnly);
    // The view of the scroll views around the object, in output pixels; nothing outside them.
    std::optional<SDL_Rect> ScrollClip(const engine::GameObject& object) const;
    void DrawImage(const engine::Image& image, const SDL_FRect& rect, bool dimmed, float alpha);
    void DrawText(const engine::GameObject& object, const SDL_FRect& rect, bool dimmed, float alpha, float animScale);
    Look BadgeLook(const engine::GameObject& object);
    Look LookOf(const engine::GameObject& object);

    SDL_Renderer* renderer_;
    SpriteTextures sprites_;
    TextTextures texts_;
    PrescaledImages prescaled_;
    CanvasView view_;
    SDL_Rect clip_{};  // the canvas in output pixels
    std::vector<WorldItem> world_;
    std::vector<const engine::GameObject*> screen_;
    std::unordered_map<const engine::GameObject*, Badge> badges_;
    double now_ = 0.0;
    int drawn_ = 0;
    Crash crash_;
    std::optional<engine::Vector2> held_;
    const engine::GameObject* pressed_ = nullptr;
    std::string scoreShown_;
    double scoreChangedAt_ = -1.0;
};

}  // namespace vortello::desktop
