/*
 * Checks the camera's conversions, the notice a renderer gives on leaving the view, and how taps
 * and presses reach controls. Input is queued on the scene's pointer and takes effect in the next
 * step, where presses are handled before updates run. A press action can therefore change the
 * scene that the same frame's updates see. The expected numbers rest on a screen of 1920 by 1080
 * pixels with a view 10 world units high, centred on the origin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/image.h"
#include "engine/rect_layout.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"

namespace vortello::engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Sits beside a SpriteRenderer on the same object and counts the times that renderer goes from
// seen to unseen.
class LeaveCounter : public ComponentOf<LeaveCounter> {
public:
    std::string_view TypeName() const override { return "LeaveCounter"; }
    void OnBecameInvisible() override { ++left; }
    int left = 0;
};

TEST(CameraTest, ConvertsBetweenScreenWorldAndViewport) {
    Scene scene;
    const Camera& camera = scene.MainCamera();
    EXPECT_FLOAT_EQ(camera.ViewRect().height, 10.0f);
    const Vector3 corner = camera.ScreenToWorldPoint({1920.0f, 1080.0f, 10.0f});
    // Half the view height is 5, and the width follows the screen's shape: 5 * 1920 / 1080 is
    // about 8.89.
    EXPECT_NEAR(corner.x, 5.0f * 1920.0f / 1080.0f, 1e-4);
    EXPECT_NEAR(corner.y, 5.0f, 1e-5);
    const Vector2 back = camera.WorldToScreenPoint({corner.x, corner.y});
    EXPECT_NEAR(back.x, 1920.0f, 1e-2);
    const Vector2 viewport = camera.WorldToViewportPoint({0.0f, -5.0f});
    // The viewport runs from 0 to 1, so the middle of the view's bottom edge is (0.5, 0).
    EXPECT_NEAR(viewport.x, 0.5f, 1e-6);
    EXPECT_NEAR(viewport.y, 0.0f, 1e-6);
}

TEST(VisibilityTest, LeavingTheViewFiresOnceAndNotForObjectsNeverSeen) {
    Scene scene;
    GameObject& craft = scene.CreateObject("craft");
    craft.AddComponent<SpriteRenderer>().size = {1.0f, 1.0f};
    auto& counter = craft.AddComponent<LeaveCounter>();
    GameObject& far = scene.CreateObject("far");
    far.SetPosition(Vector2{100.0f, 0.0f});
    far.AddComponent<SpriteRenderer>();
    auto& farCounter = far.AddComponent<LeaveCounter>();

    // This frame has the craft in view, which it must have been before leaving can count. The far
    // object is never in view, so its counter stays at zero.
    scene.Step(kFrame);
    // The view's top is y = 5 and the sprite reaches 0.5 each way. At 5.4 its lower edge is 4.9,
    // still inside; at 5.6 it is 5.1, fully outside.
    craft.SetPosition(Vector2{0.0f, 5.4f});
    scene.Step(kFrame);
    EXPECT_EQ(counter.left, 0) << "still overlapping the top edge";
    craft.SetPosition(Vector2{0.0f, 5.6f});
    for (int i = 0; i < 10; ++i) scene.Step(kFrame);
    EXPECT_EQ(counter.left, 1);
    EXPECT_EQ(farCounter.left, 0);

    // Brought back into view for one frame, so that switching the renderer off is a second leaving
    // without any movement.
    craft.SetPosition(Vector2{0.0f, 0.0f});
    scene.Step(kFrame);
    craft.GetComponent<SpriteRenderer>()->SetEnabled(false);
    scene.Step(kFrame);
    EXPECT_EQ(counter.left, 2) << "a renderer switched off leaves the view";
}

TEST(InputTest, PointerOverActiveControlsOnly) {
    Scene scene;
    GameObject& canvas = scene.CreateObject("Canvas");
    GameObject& pause = scene.CreateObject("PauseButton", &canvas);
    auto& layout = pause.AddComponent<RectLayout>();
    layout.anchoredPosition = {800.0f, 400.0f};  // near the top-right corner
    layout.size = {200.0f, 200.0f};
    auto& button = pause.AddComponent<Button>();
    int presses = 0;
    button.AddPressAction([&presses] { ++presses; });
    GameObject& backdrop = scene.CreateObject("Backdrop", &canvas);
    // As large as the screen, so it lies under both points tested below; a picture or text counted
    // as a control would make the second check fail.
    backdrop.AddComponent<RectLayout>().size = {1920.0f, 1080.0f};
    backdrop.AddComponent<Image>();
    backdrop.AddComponent<Text>().text = "Tap to start";

    // The layout's position is measured from the screen's centre at (960, 540), which puts the
    // button's centre at (1760, 940).
    const Vector2 onButton{960.0f + 800.0f, 540.0f + 400.0f};
    EXPECT_TRUE(scene.IsPointerOverControl(onButton));
    EXPECT_FALSE(scene.IsPointerOverControl({100.0f, 100.0f})) << "pictures and texts let taps through";

    scene.Pointer().QueueTap(onButton);
    scene.Step(kFrame);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(scene.Pointer().TapThisFrame()) << "taps last one frame";

    button.interactable = false;
    // This queues a press on the object itself rather than at a point, so it shows that the
    // interactable flag is respected on that path too.
    scene.Pointer().QueuePress(pause);
    scene.Step(kFrame);
    EXPECT_EQ(presses, 1) << "a control that is not interactable takes no press";

    pause.SetActive(false);
    EXPECT_FALSE(scene.IsPointerOverControl(onButton));
}

TEST(InputTest, TapIsVisibleToUpdatesOfItsFrame) {
    class TapWatcher : public ComponentOf<TapWatcher> {
    public:
        std::string_view TypeName() const override { return "TapWatcher"; }
        void Update() override {
            if (World().Pointer().TapThisFrame()) ++taps;
        }
        int taps = 0;
    };
    Scene scene;
    auto& watcher = scene.CreateObject("w").AddComponent<TapWatcher>();
    scene.Pointer().QueueTap({10.0f, 10.0f});
    scene.Step(kFrame);
    // The second step has no tap queued; a tap that lasted longer would raise the count to 2.
    scene.Step(kFrame);
    EXPECT_EQ(watcher.taps, 1);
}

}  // namespace
}  // namespace vortello::engine

namespace vortello::engine {
namespace {

TEST(InputTest, PressThatHidesItsControlStillCountsAsOverTheControl) {
    class OverControlWatcher : public ComponentOf<OverControlWatcher> {
    public:
        std::string_view TypeName() const override { return "OverControlWatcher"; }
        void Update() override {
            // Sampled just in the tap's frame. By then the press action has already hidden the
            // button, so a fresh test of the active controls would answer false; the answer has to
            // reflect what the tap met.
            if (World().Pointer().TapThisFrame()) sawOverControl = World().IsPointerOverControl();
        }
        bool sawOverControl = false;
    };
    Scene scene;
    auto& watcher = scene.CreateObject("watcher").AddComponent<OverControlWatcher>();
    GameObject& pause = scene.CreateObject("Pause");
    pause.AddComponent<RectLayout>().size = {200.0f, 200.0f};
    pause.AddComponent<Button>().AddPressAction([&pause] { pause.SetActive(false); });
    // A frame without input lets both components start before the tap arrives.
    scene.Step(1.0 / 60.0);
    scene.Pointer().QueueTap({960.0f, 540.0f});
    scene.Step(1.0 / 60.0);
    EXPECT_FALSE(pause.ActiveSelf());
    EXPECT_TRUE(watcher.sawOverControl);
}

}  // namespace
}  // namespace vortello::engine

namespace vortello::engine {
namespace {

TEST(InputTest, FreeTapPointAvoidsControlsAndReportsAFullyCoveredScreen) {
    Scene scene;
    GameObject& middle = scene.CreateObject("Middle");
    middle.AddComponent<RectLayout>().size = {400.0f, 300.0f};
    middle.AddComponent<Button>();
    // The point is left to the scene, so the test checks the property that matters, that no
    // control lies there, and not a fixed position.
    const auto point = scene.FreeTapPoint();
    ASSERT_TRUE(point.has_value());
    EXPECT_FALSE(scene.IsPointerOverControl(*point));

    // The button now matches the screen's size, and a covered screen is reported as an empty
    // optional rather than as some point.
    middle.GetComponent<RectLayout>()->size = {1920.0f, 1080.0f};
    EXPECT_FALSE(scene.FreeTapPoint().has_value());
}

}  // namespace
}  // namespace vortello::engine

namespace vortello::engine {
namespace {

// A control pressed in the very first frame meets a world whose components have all started, and
// what the press switches on starts and updates in that same frame.
TEST(InputTest, FirstFrameStartsComeBeforeItsPressesAndTaps) {
    class Journal : public ComponentOf<Journal> {
    public:
        // Keeps a pointer to the caller's list, so that list must live for as long as the scene is
        // stepped.
        Journal(std::vector<std::string>& lines, std::string label)
            : lines_(&lines), label_(std::move(label)) {}
        std::string_view TypeName() const override { return "Journal"; }
        void Start() override { lines_->push_back(label_ + ".Start"); }
        void Update() override { lines_->push_back(label_ + ".Update"); }

    private:
        std::vector<std::string>* lines_;
        std::string label_;
    };
    // Both input routes must give the same order: a tap finds the button by position, a direct
    // press names it.
    for (const bool byTap : {false, true}) {
        Scene scene;
        std::vector<std::string> lines;
        scene.CreateObject("Manager").AddComponent<Journal>(lines, "manager");
        GameObject& play = scene.CreateObject("Play");
        play.AddComponent<RectLayout>().size = {200.0f, 200.0f};
        GameObject& panel = scene.CreateObject("Panel");
        panel.AddComponent<Journal>(lines, "panel");
        // Switched off before the first step, so its Start is held back until the press turns it
        // on.
        panel.SetActive(false);
        play.AddComponent<Button>().AddPressAction([&] {
            lines.push_back("press");
            panel.SetActive(true);
        });
        if (byTap)
            scene.Pointer().QueueTap({960.0f, 540.0f});
        else
            scene.Pointer().QueuePress(play);
        scene.Step(kFrame);
        // The manager starts before the press is handled. The panel, woken by the press, then
        // starts before the updates begin, so it also updates in this frame, after the manager
        // created ahead of it.
        EXPECT_EQ(lines, (std::vector<std::string>{"manager.Start", "press", "panel.Start", "manager.Update",
                                                   "panel.Update"}))
            << (byTap ? "tap" : "press");
    }
}

}  // namespace
}  // namespace vortello::engine
