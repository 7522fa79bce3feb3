/*
 * Builds a small playable scene in the DemoGame constructor and defines the two components that
 * keep it moving. In a scene step, one turns taps into upward speed and lets the craft fall, while
 * the other spawns, scrolls and removes columns of wall blocks. Both take their time step from the
 * scene's clock. The scene creates the objects, and DemoGame keeps a pointer to the craft.
 */
#include "demo_scene.h"

#include <algorithm>
#include <string>

#include "engine/audio_source.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/rect_layout.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"

namespace vortello::desktop::testing {

namespace {

using namespace engine;

class DemoCraft : public ComponentOf<DemoCraft> {
public:
    std::string_view TypeName() const override { return "DemoCraft"; }
    void Update() override {
        Scene& scene = World();
        const float dt = static_cast<float>(scene.Clock().deltaTime);
        for (Vector2 tap : scene.Pointer().Taps()) {
            if (scene.IsPointerOverControl(tap)) continue;
            // A tap sets the speed instead of adding to it, so two taps in one step climb no
            // faster than one. Taps over a control are passed by, which keeps the pause button
            // from lifting the craft.
            velocity = 3.5f;
            if (auto* sound = Object().GetComponent<AudioSource>()) sound->PlayOneShot("Sounds/Tap", 1.0f);
        }
        velocity -= 9.81f * dt;
        Vector3 p = Object().Position();
        p.y = std::clamp(p.y + velocity * dt, -4.5f, 4.5f);
        Object().SetPosition(p);
        // The tilt follows the speed: a 1/60 s step after a tap leaves 3.5 - 0.16 = 3.34, which
        // gives about 20 degrees.
        Object().SetRotation(std::clamp(velocity * 6.0f, -40.0f, 30.0f));
    }
    float velocity = 0.0f;
};

class DemoWalls : public ComponentOf<DemoWalls> {
public:
    std::string_view TypeName() const override { return "DemoWalls"; }
    void Update() override {
        Scene& scene = World();
        const float dt = static_cast<float>(scene.Clock().deltaTime);
        sinceSpawn += dt;
        if (sinceSpawn >= 1.2f) {
            sinceSpawn = 0.0f;
            // At 60 steps a second 72 frames last 1.2 s, the spawn interval, so the gap moves on
            // from column to column. Frame 150 gives 150 / 72 = 2, then 2 - 2 = 0, and rows -1, 0
            // and 1 stay open.
            const int gap = static_cast<int>(scene.Clock().frameCount / 72 % 5) - 2;
            for (int row = -5; row <= 4; ++row) {
                if (row == gap || row == gap + 1 || row == gap - 1) continue;
                GameObject& block = scene.CreateObject("Wall", &Object());
                block.SetTag("Wall");
                block.SetPosition(Vector3{10.0f, static_cast<float>(row) + 0.5f, static_cast<float>(-row)});
                auto& r = block.AddComponent<SpriteRenderer>();
                r.sprite = row % 2 == 0 ? "Graphics/Walls/Bricks0" : "Graphics/Walls/Bricks1";
                r.size = {1.0f, 1.0f};
            }
        }
        for (GameObject* child : Object().Children()) {
            child->Translate({-3.0f * dt, 0.0f});
            if (child->Position().x < -11.0f) scene.Destroy(*child);
        }
    }
    // Starting at 1.0 brings the first column after 0.2 s instead of a full interval.
    float sinceSpawn = 1.0f;
};

GameObject& Element(Scene& scene, const char* name, GameObject* parent, Vector2 at, Vector2 size) {
    GameObject& o = scene.CreateObject(name, parent);
    auto& layout = o.AddComponent<RectLayout>();
    layout.anchoredPosition = at;
    layout.size = size;
    return o;
}

}  // namespace

DemoGame::DemoGame() {
    // The type needs its namespace here because the class's own Scene() hides the name.
    engine::Scene& s = scene_;
    GameObject& game = s.CreateObject("Game");

    GameObject& background = Element(s, "BackgroundPanel", &game, {0, 0}, {1920, 1080});
    background.AddComponent<Image>().sprite = "Graphics/Game/Backgrounds/Demo";

    craft_ = &s.CreateObject("Player", &game);
    craft_->SetPosition(Vector3{-4.0f, 0.0f, 0.0f});
    auto& plane = craft_->AddComponent<SpriteRenderer>();
    plane.sprite = "Graphics/Planes/Demo";
    plane.size = {1.4f, 1.4f};
    plane.sortingOrder = 2;
    craft_->AddComponent<DemoCraft>();
    craft_->AddComponent<AudioSource>();

    s.CreateObject("Walls", &game).AddComponent<DemoWalls>();

    GameObject& score = Element(s, "Score", &game, {0, 440}, {600, 160});
    auto& scoreText = score.AddComponent<Text>();
    scoreText.text = "12";
    scoreText.fontSize = 120;
    scoreText.colourPreset = "gold";

    GameObject& pause = Element(s, "PauseButton", &game, {860, 440}, {140, 140});
    pause.AddComponent<Image>().sprite = "Graphics/UI/Pause";
    // The action holds this object's address, so a DemoGame has to stay where it was built.
    pause.AddComponent<Button>().AddPressAction([this] { ++pausePresses_; });

    GameObject& locked = Element(s, "Locked", &game, {-700, -420}, {360, 120});
    locked.AddComponent<Button>().interactable = false;
    auto& lockedText = locked.AddComponent<Text>();
    lockedText.text = "Continue";
    lockedText.fontSize = 60;
    lockedText.colourPreset = "disabledGradient";

    auto& music = game.AddComponent<AudioSource>();
    music.clip = "Music/Demo";
    music.loop = true;
    music.volume = 0.5f;
    music.Play();
}

}  // namespace vortello::desktop::testing
