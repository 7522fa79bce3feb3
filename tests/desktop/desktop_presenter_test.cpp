// The desktop presenter against small scenes: it draws into a software renderer (no display needed)
// and takes synthetic window events.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "canvas_view.h"
#include "colour_presets.h"
#include "copy_notice.h"
#include "demo_scene.h"
#include "feedback_cues.h"
#include "desktop_app.h"
#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/button.h"
#include "engine/drag_handler.h"
#include "engine/image.h"
#include "engine/input_field.h"
#include "engine/rect_layout.h"
#include "engine/rigidbody.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"
#include "frame_pacer.h"
#include "quit_question.h"
#include "screen_notes.h"
#include "input_router.h"
#include "procedural_art.h"
#include "scene_painter.h"
#include "sdl.h"
#include "sound_player.h"
#include "sound_synth.h"
#include "text_textures.h"

namespace vortello::desktop {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

constexpr const char* kOpaque = "Graphics/Walls/Test";  // bricks cover the whole picture

// A 192x108 software canvas: one window pixel per ten canvas pixels.
class PaintTarget {
public:
    // Each object is built on the one before: the renderer draws into the surface, and the painter
    // draws with the renderer. The default size has the canvas's own 16:9 shape, so the picture
    // fills it without bars.
    PaintTarget(int w = 192, int h = 108) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        painter_ = std::make_unique<ScenePainter>(renderer_, FindFont());
    }
    // Goes in the reverse order of building. The painter has to be reset by hand here, because a
    // member is destroyed only after this body has run, when the renderer would already be gone.
    ~PaintTarget() {
        painter_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    ScenePainter& Painter() { return *painter_; }
    void Paint(const engine::Scene& scene) {
        painter_->Paint(scene);
        // SDL may hold draw commands back until the frame is presented, so without this call the
        // pixel readers below could still see the frame before.
        SDL_RenderPresent(renderer_);
    }
    // Copies whole rows, so a result stays as it was while later frames are painted over the
    // surface. Comparing two such copies tells whether anything at all changed between two frames.
    std::vector<Uint8> Bytes() const {
        const auto* p = static_cast<const Uint8*>(surface_->pixels);
        return {p, p + static_cast<std::ptrdiff_t>(surface_->pitch) * surface_->h};
    }
    SDL_Color At(int x, int y) const {
        // Rows are found by the pitch, which is in bytes. SDL_PIXELFORMAT_RGBA32 names a byte
        // order, so the four bytes are r, g, b, a on any machine.
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        const Uint8* p = row + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // The pixel under a world point, with the default camera (10 units high, centred on 0).
    SDL_Color AtWorld(Vector2 world) const {
        // At the default size one unit is 108 / 10 = 10.8 pixels. World (3, 2) becomes x = 96 +
        // 32.4 and y = 54 - 21.6, so pixel (128, 32); y is subtracted because window rows count
        // downward. The camera is not asked, so after it moves the point is relative to the view's
        // centre.
        const float unit = static_cast<float>(surface_->h) / 10.0f;
        return At(static_cast<int>(static_cast<float>(surface_->w) * 0.5f + world.x * unit),
                  static_cast<int>(static_cast<float>(surface_->h) * 0.5f - world.y * unit));
    }
    // The pixel under a canvas point (1920x1080, y up).
    SDL_Color AtCanvas(Vector2 canvas) const {
        // Uses the painter's own mapping, which flips y: at the default size canvas (1440, 870) is
        // read at pixel (144, 21).
        const Vector2 w = painter_->View().CanvasToWindow(canvas);
        return At(static_cast<int>(w.x), static_cast<int>(w.y));
    }

private:
    // The two raw pointers are owned here and freed in the destructor. The unique_ptr beside them
    // makes the class impossible to copy, so no second owner can free them again.
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<ScenePainter> painter_;
};

// The exact colour found where nothing was painted. The tests use it as proof that a picture is
// absent, so a new clear colour in the painter has to be repeated here.
bool IsEmptyCanvas(SDL_Color c) { return c.r == 24 && c.g == 28 && c.b == 48; }
// A pure red tint leaves no green or blue, whatever shade the brick under it has. Red itself only
// has to exceed 40, because darker and lighter parts of the bricks keep their shading.
bool IsRed(SDL_Color c) { return c.r > 40 && c.g == 0 && c.b == 0; }
bool IsBlue(SDL_Color c) { return c.b > 40 && c.r == 0 && c.g == 0; }

// Returns the renderer rather than the object, so a caller can set a sorting order or switch it
// off in the same statement; Object() leads back to the object. Position and size are in world
// units.
engine::SpriteRenderer& AddSprite(engine::Scene& scene, const char* name, Vector3 at, engine::Colour colour,
                                  Vector2 size = {1.0f, 1.0f}, GameObject* parent = nullptr) {
    GameObject& o = scene.CreateObject(name, parent);
    o.SetPosition(at);
    auto& r = o.AddComponent<engine::SpriteRenderer>();
    r.sprite = kOpaque;
    r.size = size;
    r.colour = colour;
    return r;
}

// The position is an offset from the middle of the canvas when the parent has no layout of its
// own: {-600, -300} puts the centre at canvas (960 - 600, 540 - 300) = (360, 240). Sizes are in
// canvas pixels.
GameObject& AddElement(engine::Scene& scene, const char* name, Vector2 at, Vector2 size, GameObject* parent = nullptr) {
    GameObject& o = scene.CreateObject(name, parent);
    auto& layout = o.AddComponent<engine::RectLayout>();
    layout.anchoredPosition = at;
    layout.size = size;
    return o;
}

constexpr engine::Colour kRed{1, 0, 0, 1};
constexpr engine::Colour kBlue{0, 0, 1, 1};

TEST(CanvasView, LetterboxesATallWindowAndMapsBothWays) {
    // The tighter side decides the scale: 1000 / 1920 is less than 1000 / 1080. The canvas is then
    // 562.5 pixels high, which leaves (1000 - 562.5) / 2 = 218.75 above and below, so its bottom
    // edge lies at 781.25.
    const CanvasView view(1000, 1000, 1920, 1080);
    EXPECT_FLOAT_EQ(view.Scale(), 1000.0f / 1920.0f);
    EXPECT_NEAR(view.Left(), 0.0f, 0.001f);
    EXPECT_FLOAT_EQ(view.Top(), 218.75f);
    const Vector2 bottomLeft = view.CanvasToWindow({0, 0});
    EXPECT_FLOAT_EQ(bottomLeft.y, 781.25f);
    const auto centre = view.WindowToCanvas({500, 500});
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 960.0f, 0.01f);
    EXPECT_NEAR(centre->y, 540.0f, 0.01f);
    // Row 219 is a quarter of a pixel below the picture's top edge. Divided by the scale that is
    // about 0.48 canvas pixels, so y comes out near 1079.5.
    const auto nearTop = view.WindowToCanvas({0, 219});
    ASSERT_TRUE(nearTop);
    EXPECT_GT(nearTop->y, 1078.0f);  // y grows upward on the canvas
    EXPECT_FALSE(view.WindowToCanvas({500, 100}));  // on the bar
    EXPECT_FALSE(view.WindowToCanvas({500, 900}));
}

TEST(CanvasView, PillarboxesAWideWindow) {
    // Here the height decides: 540 / 1080 = 0.5 makes the picture 960 wide, and the bars take
    // (2000 - 960) / 2 = 520 on each side. Window x = 100 is therefore on a bar and has no canvas
    // point.
    const CanvasView view(2000, 540, 1920, 1080);
    EXPECT_FLOAT_EQ(view.Scale(), 0.5f);
    EXPECT_FLOAT_EQ(view.Left(), 520.0f);
    EXPECT_FALSE(view.WindowToCanvas({100, 270}));
    // A canvas rectangle starts at its bottom edge, a window rectangle at its top. The top here is
    // 980 + 100 = 1080, the canvas's upper edge, so the window y has to be 0; converting 980 alone
    // would give 50.
    const engine::Rect r = view.CanvasRectToWindow({0, 980, 100, 100});  // top-left corner of the canvas
    EXPECT_FLOAT_EQ(r.x, 520.0f);
    EXPECT_FLOAT_EQ(r.y, 0.0f);
    EXPECT_FLOAT_EQ(r.width, 50.0f);
}

TEST(FramePacer, StepsOncePerSixtiethAndDropsTimeAfterAStall) {
    // Takes the length of a step and the most steps one call may return. Advance adds the elapsed
    // time and says how many steps are due, so two halves of a sixtieth give 0 and then 1.
    FramePacer pacer(1.0 / 60.0, 5);
    EXPECT_EQ(pacer.Advance(0.5 / 60.0), 0);
    EXPECT_EQ(pacer.Advance(0.5 / 60.0), 1);
    // A 60 Hz display measured slightly short still steps every time.
    int steps = 0;
    // 600 times 0.016666 is 9.9996 seconds, just short of 600 full steps. A strict comparison
    // would return 0 on the very first call and show the same frame twice, so the pacer has to
    // allow a small shortfall.
    for (int i = 0; i < 600; ++i) steps += pacer.Advance(0.016666);
    EXPECT_EQ(steps, 600);
    // Two seconds lost to a stall: a few catch-up steps, then back to normal, not 120 steps.
    EXPECT_EQ(pacer.Advance(2.0), 5);
    // Two seconds are worth 120 steps and five were run. The rest must be dropped: if it stayed
    // pending, the calls after this one would go on returning catch-up steps.
    EXPECT_LT(pacer.Pending(), 1.0 / 60.0);
    EXPECT_EQ(pacer.Advance(1.0 / 60.0), 1);
    EXPECT_EQ(pacer.Advance(1.0 / 30.0), 2);
}

TEST(ScenePainter, PutsAWorldPictureWhereTheCameraSeesIt) {
    engine::Scene scene;
    // One unit wide and high, the block covers x 2.5 to 3.5 and y 1.5 to 2.5. The empty points
    // catch a flipped y, a flipped x, and a scale so large that the block would reach up to y = 3.
    AddSprite(scene, "block", {3.0f, 2.0f, 0.0f}, kRed);
    PaintTarget target;
    target.Paint(scene);
    EXPECT_TRUE(IsRed(target.AtWorld({3.0f, 2.0f})));
    EXPECT_TRUE(IsEmptyCanvas(target.AtWorld({3.0f, -2.0f})));  // not mirrored
    EXPECT_TRUE(IsEmptyCanvas(target.AtWorld({-3.0f, 2.0f})));
    EXPECT_TRUE(IsEmptyCanvas(target.AtWorld({3.0f, 3.0f})));  // one unit is one unit
    // With the camera moved three units right, the block appears three units further left, at (0,
    // 2) of the view, and its old place is empty.
    scene.MainCamera().position.x = 3.0f;
    target.Paint(scene);
    EXPECT_TRUE(IsRed(target.AtWorld({0.0f, 2.0f})));
    EXPECT_TRUE(IsEmptyCanvas(target.AtWorld({3.0f, 2.0f})));
}

TEST(ScenePainter, SortsBySortingOrderThenDepth) {
    engine::Scene scene;
    // Both pairs are added with the sprite that must win first. Painting in the order of creation
    // would therefore put the wrong colour on top in each pair, so only the sorting rules can
    // pass.
    AddSprite(scene, "on top by order", {-2, 0, 0}, kRed).sortingOrder = 1;
    AddSprite(scene, "under by order", {-2, 0, 0}, kBlue);
    AddSprite(scene, "near", {2, 0, 0}, kBlue);
    // Equal sorting orders leave the decision to z, where a larger value is further from the
    // viewer: 5 is painted before 0 and ends up beneath it.
    AddSprite(scene, "far", {2, 0, 5}, kRed);
    PaintTarget target;
    target.Paint(scene);
    EXPECT_TRUE(IsRed(target.AtWorld({-2, 0})));
    EXPECT_TRUE(IsBlue(target.AtWorld({2, 0})));
}

TEST(ScenePainter, TurnsCounterClockwiseAndFollowsScale) {
    engine::Scene scene;
    // Turned by 45 degrees, the bar reaches 3 units from its centre, and (1.5, 1.5) is about 2.1
    // units along it. A clockwise turn would cover (1.5, -1.5) instead, which has to stay empty.
    auto& bar = AddSprite(scene, "bar", {0, 0, 0}, kRed, {6.0f, 0.5f});
    bar.Object().SetRotation(45.0f);
    auto& wide = AddSprite(scene, "scaled", {-6, -3, 0}, kBlue);
    // Scaling only x by 3 stretches the sprite over x -7.5 to -4.5, while its height stays at y
    // -3.5 to -2.5. That puts -7.2 inside and -3.8 outside; a scale applied to both axes would
    // fill the second point.
    wide.Object().SetLocalScale({3.0f, 1.0f});
    PaintTarget target;
    target.Paint(scene);
    EXPECT_TRUE(IsRed(target.AtWorld({1.5f, 1.5f})));
    EXPECT_TRUE(IsEmptyCanvas(target.AtWorld({1.5f, -1.5f})));
    EXPECT_TRUE(IsBlue(target.AtWorld({-7.2f, -3.0f})));
    EXPECT_TRUE(IsEmptyCanvas(target.AtWorld({-6.0f, -3.8f})));
}

// A falling craft tilts with its speed, a craft at rest does not; its crash shakes the world and
// throws out a burst. The model is never touched: only what is drawn moves.
TEST(ScenePainter, TiltsAFallingCraftAndShakesTheWorldAtItsCrash) {
    engine::Scene scene;
    auto& wall = AddSprite(scene, "wall", {5, 2, 0}, kRed, {2.0f, 2.0f});
    auto& craft = AddSprite(scene, "craft", {-4, 0, 0}, engine::Colour{1, 1, 1, 1}, {2.0f, 1.4f});
    craft.sprite = "Graphics/Game/Planes/Test";
    // Five times the default size gives 54 pixels per unit, enough for a slight tilt or shake to
    // change pixels.
    PaintTarget target(960, 540);
    target.Paint(scene);
    target.Paint(scene);  // some pictures are scaled ahead from their second frame on
    // Taken after the second paint, so this reference and the later frames are drawn in the same
    // way. A reference from the first frame could differ by rounding alone and be mistaken for a
    // tilt.
    const std::vector<Uint8> upright = target.Bytes();
    auto& body = craft.Object().AddComponent<engine::Rigidbody>();
    // Without gravity the craft counts as resting even though its velocity is 4. The same velocity
    // tilts it as soon as gravity is back on, which shows that the painter looks at both values.
    body.gravityScale = 0.0f;  // waiting at rest before the start
    body.velocity = {0.0f, 4.0f};
    target.Paint(scene);
    EXPECT_EQ(target.Bytes(), upright) << "a craft at rest stays level";
    body.gravityScale = 1.0f;
    target.Paint(scene);
    EXPECT_NE(target.Bytes(), upright) << "a rising craft noses up";
    // The tilt belongs to the picture alone: velocity and rotation of the object read the same
    // after painting as before.
    EXPECT_EQ(body.velocity.y, 4.0f);
    EXPECT_EQ(craft.Object().Rotation(), 0.0f);

    // The wall's top edge is at y = 3, and this point is 0.05 units below it, under three pixels.
    // A small shift of the world downward is enough to uncover it.
    EXPECT_TRUE(IsRed(target.AtWorld({5.0f, 2.95f})));
    scene.Step(1.0 / 60.0);
    // Swapping the picture for one whose name ends in _Dead is the only sign of a crash the test
    // gives; no collision takes place.
    craft.sprite = "Graphics/Game/Planes/Test_Dead";
    target.Paint(scene);
    target.Paint(scene);
    bool burst = false;
    // Searches only the left half, where the craft is; the red wall starts at x = 696 and cannot
    // be taken for the burst. Full red together with a blue of exactly 40 marks a pixel of the
    // burst.
    for (int y = 0; y < 540; ++y)
        for (int x = 0; x < 480; ++x) {
            const SDL_Color c = target.At(x, y);
            burst = burst || (c.r == 255 && c.b == 40);
        }
    EXPECT_TRUE(burst);
    EXPECT_FALSE(IsRed(target.AtWorld({5.0f, 2.95f}))) << "the world is shaken down at the crash";
    // Sixty steps let one second of scene time pass without painting, after which the wall must be
    // back in its place.
    for (int i = 0; i < 60; ++i) scene.Step(1.0 / 60.0);
    target.Paint(scene);
    EXPECT_TRUE(IsRed(target.AtWorld({5.0f, 2.95f}))) << "and back a moment later";
    (void)wall;
}

TEST(ScenePainter, SkipsInactiveObjectsDisabledRenderersAndInvisibleColours) {
    engine::Scene scene;
    GameObject& hidden = scene.CreateObject("hidden parent");
    // The child itself stays active and enabled. It must vanish only because the object above it
    // is switched off.
    AddSprite(scene, "in hidden parent", {-4, 0, 0}, kRed, {1, 1}, &hidden);
    hidden.SetActive(false);
    AddSprite(scene, "switched off", {0, 0, 0}, kRed).SetEnabled(false);
    AddSprite(scene, "clear", {4, 0, 0}, {1, 0, 0, 0});
    AddSprite(scene, "shown", {0, 3, 0}, kRed);
    PaintTarget target;
    target.Paint(scene);
    EXPECT_TRUE(IsEmptyCanvas(target.AtWorld({-4, 0})));
    EXPECT_TRUE(IsEmptyCanvas(target.AtWorld({0, 0})));
    EXPECT_TRUE(IsEmptyCanvas(target.AtWorld({4, 0})));
    EXPECT_TRUE(IsRed(target.AtWorld({0, 3})));
    // The three skipped sprites must not be counted as drawn either, so the count shows that they
    // were left out and not merely painted invisibly.
    EXPECT_EQ(target.Painter().DrawnCount(), 1);
}

TEST(ScenePainter, DrawsScreenElementsOverTheWorldAndBackdropsUnderIt) {
    engine::Scene scene;
    GameObject& backdrop = AddElement(scene, "BackgroundPanel", {0, 0}, {1920, 1080});
    backdrop.AddComponent<engine::Image>().sprite = "Graphics/Game/Backgrounds/Test";
    AddSprite(scene, "block", {0, 0, 0}, kRed, {3, 3});
    // A green panel above and to the right of the middle, partly over the block.
    GameObject& panel = AddElement(scene, "Panel", {300, 200}, {400, 300});
    panel.AddComponent<engine::Image>().colour = {0, 1, 0, 1};
    PaintTarget target;
    target.Paint(scene);
    EXPECT_TRUE(IsRed(target.AtWorld({-0.5f, -0.5f})));  // the backdrop is behind it
    // The panel's centre is at canvas (1260, 740), so it covers x 1060 to 1460 and y 590 to 890.
    // The block reaches 1.5 units from the middle. Both cover this point, and green without any
    // red shows that the panel was painted last.
    const SDL_Color overBlock = target.AtWorld({1.2f, 0.8f});  // canvas (1090, 626)
    EXPECT_EQ(overBlock.g, 255);
    EXPECT_EQ(overBlock.r, 0);
    const SDL_Color panelCorner = target.AtCanvas({1440, 870});  // top-right inside the panel
    EXPECT_EQ(panelCorner.g, 255);
    // Twenty canvas pixels over the panel's top edge: not green, so the panel ends where it
    // should, and not the empty colour, so the backdrop is really painted there.
    const SDL_Color abovePanel = target.AtCanvas({1440, 910});
    EXPECT_NE(abovePanel.g, 255);
    EXPECT_FALSE(IsEmptyCanvas(abovePanel));  // backdrop there
}

// From the second frame on, pictures are copied from versions scaled ahead; they must look as the
// renderer's own scaling did. Plain copies match exactly; blended ones may round differently.
TEST(ScenePainter, ScalesScreenPicturesAheadWithoutChangingThem) {
    for (const char* quality : {"nearest", "linear"}) {
        // SDL reads this hint when a texture is created, so it has to be set before the scene's
        // first paint. A new painter in each round makes its textures under the new setting.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, quality);
        engine::Scene scene;
        AddElement(scene, "BackgroundPanel", {0, 0}, {1920, 1080}).AddComponent<engine::Image>().sprite =
            "Graphics/Game/Backgrounds/Test";
        // Odd sizes and offsets are used on purpose of rounding: at a third of canvas size the
        // left edge falls on 368.5 / 3, about 122.8 pixels, so both ways of scaling have to settle
        // a fractional edge alike.
        AddElement(scene, "Panel", {-333, 71}, {517, 613}).AddComponent<engine::Image>().sprite = "Graphics/Game/Missions";
        auto& icon = AddElement(scene, "Icon", {420, -250}, {301, 301}).AddComponent<engine::Image>();
        icon.sprite = "Graphics/Game/Pause";
        icon.colour = {0.8f, 0.5f, 1.0f, 0.9f};
        AddSprite(scene, "upright", {-1.3f, 0.7f, 0}, {1, 1, 1, 1}, {3, 3});
        AddSprite(scene, "turned", {2.1f, -1.6f, 0}, {1, 1, 1, 1}, {2, 2}).Object().SetRotation(33.0f);
        PaintTarget target(640, 360);
        target.Paint(scene);
        const std::vector<Uint8> direct = target.Bytes();
        target.Paint(scene);
        // One for each of the five pictures, the turned sprite included. The second frame must
        // really come from these copies, otherwise the comparison would set direct scaling against
        // itself.
        EXPECT_EQ(target.Painter().Prescaled().Count(), 5u) << quality;
        const std::vector<Uint8> ahead = target.Bytes();
        ASSERT_EQ(direct.size(), ahead.size());
        int worst = 0;
        // The bytes are widened to int before subtracting, so a negative difference does not wrap.
        // The largest difference over all channels and pixels is kept, and 3 out of 255 is the
        // most that blending may round apart.
        for (std::size_t i = 0; i < direct.size(); ++i) worst = std::max(worst, std::abs(direct[i] - ahead[i]));
        EXPECT_LE(worst, 3) << quality;
        // The backdrop alone, away from the panel and the icon, is copied plainly: exactly.
        for (const Vector2 at : {Vector2{40, 40}, Vector2{1880, 1040}, Vector2{960, 1060}}) {
            const Vector2 w = target.Painter().View().CanvasToWindow(at);
            // Index of the pixel's first byte in a surface 640 pixels wide with four bytes each.
            // Canvas (40, 40) falls on column 13 of row 346, which gives (346 * 640 + 13) * 4 =
            // 885812.
            const std::size_t i = (static_cast<std::size_t>(w.y) * 640 + static_cast<std::size_t>(w.x)) * 4;
            EXPECT_TRUE(std::equal(&direct[i], &direct[i + 4], &ahead[i])) << quality;
        }
        // Smooth scaling blends in one place either way, so nothing may differ.
        if (std::string(quality) == "linear") {
            EXPECT_EQ(direct, ahead);
        }
    }
    // The hint holds for the whole process, so it must not stay on "linear" for the tests that run
    // after this one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
}

TEST(ScenePainter, DimsAControlThatCannotBePressed) {
    engine::Scene scene;
    for (bool interactable : {true, false}) {
        // Two equal white plates, centred at canvas x 560 and 1360, that differ only in
        // interactable; any difference in brightness comes from that flag.
        GameObject& b = AddElement(scene, interactable ? "On" : "Off", {interactable ? -400.0f : 400.0f, 0}, {300, 300});
        b.AddComponent<engine::Image>().colour = {1, 1, 1, 1};
        b.AddComponent<engine::Button>().interactable = interactable;
    }
    PaintTarget target;
    target.Paint(scene);
    const SDL_Color on = target.AtCanvas({560, 540});
    const SDL_Color off = target.AtCanvas({1360, 540});
    EXPECT_EQ(on.r, 255);
    // The sum is computed as int, so adding 40 cannot wrap around. The dimmed plate has to be
    // clearly darker and, by the next check, still visible.
    EXPECT_LT(off.r + 40, on.r);
    EXPECT_FALSE(IsEmptyCanvas(off));
}

// Held down, the control on top there sinks; the screen-wide backdrop under it does not, nor a
// control elsewhere.
TEST(ScenePainter, TheControlUnderTheHeldPointerLooksPressed) {
    engine::Scene scene;
    GameObject& backdrop = AddElement(scene, "Backdrop", {0, 0}, {1920, 1080});
    // A button as large as the canvas lies beneath both plates, so the held point is on it as well
    // as on the left plate. Only the topmost control there may react.
    backdrop.AddComponent<engine::Button>();
    for (const float x : {-400.0f, 400.0f}) {
        GameObject& b = AddElement(scene, x < 0 ? "Held" : "Other", {x, 0}, {300, 300}, &backdrop);
        b.AddComponent<engine::Image>().colour = {1, 1, 1, 1};
        b.AddComponent<engine::Button>();
    }
    PaintTarget target(960, 540);
    // The left plate is centred at x 560 and 300 wide, so its edge is at 410; the other's is at
    // 1360 - 150 = 1210. Six canvas pixels are three window pixels here, so a slight shrinking
    // uncovers the point.
    const Vector2 heldEdge{410 + 6, 540}, otherEdge{1210 + 6, 540};  // just inside their left edges
    target.Paint(scene);
    EXPECT_EQ(target.AtCanvas(heldEdge).r, 255);
    target.Painter().SetHeldPoint(Vector2{560, 540});
    target.Paint(scene);
    const SDL_Color edge = target.AtCanvas(heldEdge);
    EXPECT_FALSE(edge.r == 255 && edge.g == 255 && edge.b == 255) << "the held control sank away from its edge";
    EXPECT_EQ(target.AtCanvas(otherEdge).r, 255);
    // Taking the held point away stands for letting go, and the plate must return to full size in
    // the next frame.
    target.Painter().SetHeldPoint(std::nullopt);
    target.Paint(scene);
    EXPECT_EQ(target.AtCanvas(heldEdge).r, 255);
}

TEST(ScenePainter, ShowsABadgeOnlyForAMomentAfterItsStateTurnsOne) {
    engine::Scene scene;
    GameObject& badge = AddElement(scene, "MissionComplete", {0, 0}, {600, 300});
    badge.AddComponent<engine::Image>().colour = {0, 1, 0, 1};
    auto& animation = badge.AddComponent<engine::Animator>();
    animation.SetInteger("state", 0);
    PaintTarget target;
    // Steps and paints together, because the badge depends on both: the step lets time pass, and
    // the paint is when the painter can notice the state. Sixty such frames make one second.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            scene.Step(1.0 / 60.0);
            target.Paint(scene);
        }
    };
    frames(1);
    EXPECT_TRUE(IsEmptyCanvas(target.AtCanvas({960, 540})));
    animation.SetInteger("state", 1);
    // Twelve frames are 0.2 seconds. Twelve more follow after the state is back at 0 and the badge
    // must still show, so its time runs from the change to 1 and not for as long as the value
    // lasts. After another 120 frames it must be gone.
    frames(12);  // the game sets it back to 0 after 0.2 s; the badge stays up a while longer
    animation.SetInteger("state", 0);
    frames(12);
    EXPECT_EQ(target.AtCanvas({960, 540}).g, 255);
    frames(120);
    EXPECT_TRUE(IsEmptyCanvas(target.AtCanvas({960, 540})));
}

TEST(ScenePainter, TintsTextByItsColourPreset) {
    const std::string font = FindFont();
    // Without a font no letters can be drawn, so the machine's setup is reported as a skip instead
    // of a failure.
    if (font.empty()) GTEST_SKIP() << "no DejaVu font installed (fonts-dejavu-core)";
    engine::Scene scene;
    GameObject& label = AddElement(scene, "Score", {0, 0}, {1920, 600});
    auto& text = label.AddComponent<engine::Text>();
    text.text = "8888";
    // Digits this large have wide strokes with many pixels of the pure colour. The smoothed edges
    // are blended with the background and do not match the exact comparison below.
    text.fontSize = 400;
    text.colourPreset = "gold";
    PaintTarget target;
    target.Paint(scene);
    const TextColour gold = ColourOfPreset("gold");
    int goldPixels = 0;
    for (int y = 0; y < 108; ++y)
        for (int x = 0; x < 192; ++x) {
            const SDL_Color c = target.At(x, y);
            // Each comparison adds 0 or 1, so this counts the pixels that carry the preset's
            // colour exactly.
            goldPixels += c.r == gold.r && c.g == gold.g && c.b == gold.b;
        }
    EXPECT_GT(goldPixels, 50);
    // Same words next frame: the texture is reused, not made again.
    target.Paint(scene);
    EXPECT_EQ(target.Painter().Texts().Count(), 1u);
    text.text = "8889";
    target.Paint(scene);
    // The picture of the old words is kept for a while, so a text that changes back soon need not
    // be made again. It goes only after many frames without being asked for, which the 200 paints
    // below provide.
    EXPECT_EQ(target.Painter().Texts().Count(), 2u);
    for (int i = 0; i < 200; ++i) target.Paint(scene);
    EXPECT_EQ(target.Painter().Texts().Count(), 1u);  // the old score went
}

TEST(TextTextures, KeepsTheLatestTintsOfAFadingTextAndEveryOneOfTheFrame) {
    const std::string font = FindFont();
    if (font.empty()) GTEST_SKIP() << "no DejaVu font installed (fonts-dejavu-core)";
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        // Lives in its own block so that its textures are released before the renderer that made
        // them is destroyed below.
        TextTextures texts(renderer, font);
        // A badge fading out: a new shade every frame, for much longer than a fade lasts.
        for (int frame = 0; frame < 60; ++frame) {
            // Each frame asks for two shades of the same words. With alphas 255 down to 196 for
            // white and 150 down to 91 for black, the 60 frames ask for 120 different tints in
            // all.
            ASSERT_NE(texts.Get("Bonus", 40, 0, {255, 255, 255, static_cast<Uint8>(255 - frame)}).texture, nullptr);
            ASSERT_NE(texts.Get("Bonus", 40, 0, {0, 0, 0, static_cast<Uint8>(150 - frame)}).texture, nullptr);
            // Marks where one frame's requests end. Tints of finished frames may be dropped, those
            // of the running frame may not.
            texts.EndFrame();
        }
        EXPECT_EQ(texts.Count(), 1u);
        // Of the 120 tints at most eight may remain. Without such a limit a long fade would keep
        // one texture for each shade it passed through.
        EXPECT_LE(texts.TintCount(), 8u);
        // Many tints in one frame: none that frame asked for is dropped under it.
        for (Uint8 a = 1; a <= 12; ++a) ASSERT_NE(texts.Get("Bonus", 40, 0, {10, 20, 30, a}).texture, nullptr);
        // Twelve is more than the eight kept between frames, yet all twelve are there since their
        // frame has not ended. The exact count also shows that the leftovers of the fade made room
        // for them.
        EXPECT_EQ(texts.TintCount(), 12u);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

TEST(ColourPresets, KnownNamesHaveTheirColoursAndUnknownOnesAreWhite) {
    EXPECT_EQ(ColourOfPreset("normal"), (TextColour{255, 255, 255}));
    EXPECT_EQ(ColourOfPreset("no such preset"), (TextColour{255, 255, 255}));
    const TextColour green = ColourOfPreset("missionCompleted");
    EXPECT_GT(green.g, green.r + 60);
    const TextColour grey = ColourOfPreset("disabledGradient");
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_LT(grey.r, 200);
    // "normal" is white and an unknown name is white too. If one of the other seven names were not
    // known, it would fall together with "normal" and the set would hold fewer than eight colours.
    std::set<std::tuple<int, int, int>> distinct;
    for (const char* name : {"normal", "gold", "silver", "bronze", "missionCompleted", "missionInProgress",
                             "enabledGradient", "disabledGradient"}) {
        const TextColour c = ColourOfPreset(name);
        distinct.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(distinct.size(), 8u);
}

// Gives each test a router, a scene and a root object named "Game". Events go straight into the
// router; what they cause in the scene mostly shows only after a Step, so the tests send, step and
// then check.
class RouterTest : public ::testing::Test {
protected:
    // The path names the control that Escape presses. It starts with "Game" because AddControl
    // hangs its controls under that object.
    RouterTest() : router_("Game/PauseButton") {
        // A 960x540 window: half a window pixel per canvas pixel.
        router_.SetLayout(CanvasView(960, 540, 1920, 1080), 1.0f, 960, 540);
        game_ = &scene_.CreateObject("Game");
        recorder_ = &game_->AddComponent<TapRecorder>();
    }
    // Notes the canvas point of each tap the scene hands out. It collects them in Update, so a tap
    // appears here only once the scene has been stepped. A click that presses a control is noted
    // as well.
    struct TapRecorder : engine::ComponentOf<TapRecorder> {
        std::string_view TypeName() const override { return "TapRecorder"; }
        void Update() override {
            for (Vector2 t : World().Pointer().Taps()) taps.push_back(t);
        }
        std::vector<Vector2> taps;
    };
    // The counter is captured by reference, so it has to live for as long as the control can be
    // pressed. The control is 200 canvas pixels wide and high and is found by the path "Game/"
    // followed by its name.
    GameObject& AddControl(const char* name, Vector2 at, int& presses) {
        GameObject& o = AddElement(scene_, name, at, {200, 200}, game_);
        o.AddComponent<engine::Button>().AddPressAction([&presses] { ++presses; });
        return o;
    }
    void Send(const SDL_Event& e) { router_.Handle(e, scene_); }
    // Sends only the button going down, which is enough for a tap or a press. The parameter
    // `which` names the mouse; SDL_TOUCH_MOUSEID marks an event that SDL made from a touch.
    void Click(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        Send(e);
    }
    // Sends the key press alone. For a key that also writes a character SDL would send a text
    // event as well, and a test that needs it sends it separately.
    void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        Send(e);
    }

    engine::Scene scene_;
    InputRouter router_;
    GameObject* game_ = nullptr;
    TapRecorder* recorder_ = nullptr;
};

TEST_F(RouterTest, AClickIsATapAtItsCanvasPoint) {
    // Window to canvas: x = 480 * 2 = 960 and y = (540 - 135) * 2 = 810, as rows count down in the
    // window and up on the canvas.
    Click(480, 135);
    scene_.Step(1.0 / 60.0);
    ASSERT_EQ(recorder_->taps.size(), 1u);
    EXPECT_NEAR(recorder_->taps[0].x, 960.0f, 0.01f);
    EXPECT_NEAR(recorder_->taps[0].y, 810.0f, 0.01f);
}

TEST_F(RouterTest, AClickOnAControlPressesIt) {
    int presses = 0;
    AddControl("Play", {-600, -300}, presses);  // canvas centre (360, 240): window (180, 420)
    Click(180, 420);
    scene_.Step(1.0 / 60.0);
    EXPECT_EQ(presses, 1);
    // This is canvas (1400, 240), level with the control but far right of its edge at 460, so the
    // count must not move.
    Click(700, 420);
    scene_.Step(1.0 / 60.0);
    EXPECT_EQ(presses, 1);
}

TEST_F(RouterTest, SpaceTapsAwayFromEveryControl) {
    int presses = 0;
    // The control covers the middle of the canvas, where a fixed tap point would most likely be.
    // The router has to find a free point, or Space would press whatever happens to lie there.
    AddControl("Middle", {0, 0}, presses);
    Key(SDLK_SPACE);
    scene_.Step(1.0 / 60.0);
    ASSERT_EQ(recorder_->taps.size(), 1u);
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(scene_.IsPointerOverControl(recorder_->taps[0]));
}

TEST_F(RouterTest, EscapePressesThePauseControlWhenThereIsOne) {
    // With no pause control in the scene Escape has nothing to press, and it must not turn into a
    // tap either.
    Key(SDLK_ESCAPE);
    scene_.Step(1.0 / 60.0);
    EXPECT_TRUE(recorder_->taps.empty());
    int presses = 0;
    GameObject& pause = AddControl("PauseButton", {800, 400}, presses);
    Key(SDLK_ESCAPE);
    scene_.Step(1.0 / 60.0);
    EXPECT_EQ(presses, 1);
    // The object still exists but is not shown. Finding it by its path is not enough; it must be
    // active to be pressed.
    pause.SetActive(false);
    Key(SDLK_ESCAPE);
    scene_.Step(1.0 / 60.0);
    EXPECT_EQ(presses, 1);
}

TEST_F(RouterTest, ABoundKeyPressesTheFirstOfItsControlsOnScreenAndEscapeKeepsThePauseFirst) {
    int closes = 0, backs = 0, pauses = 0;
    GameObject& close = AddControl("Close", {0, 0}, closes);
    AddControl("Back", {400, 0}, backs);
    // The paths are tried in the order given and only the first one on screen is pressed. Close
    // wins while it shows; once it is inactive the same key reaches Back.
    router_.BindKey(SDLK_ESCAPE, {"Game/Close", "Game/Back"});
    router_.BindKey(SDLK_1, {"Game/Missing"});
    Key(SDLK_ESCAPE);
    scene_.Step(1.0 / 60.0);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(backs, 0);
    close.SetActive(false);
    Key(SDLK_ESCAPE);
    scene_.Step(1.0 / 60.0);
    EXPECT_EQ(backs, 1);
    // The pause control was named in the constructor, and it goes before the paths bound to
    // Escape: Back stays at one press although it is still on screen.
    AddControl("PauseButton", {800, 400}, pauses);
    Key(SDLK_ESCAPE);
    scene_.Step(1.0 / 60.0);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(backs, 1);
    const std::size_t taps = recorder_->taps.size();
    Key(SDLK_1);
    scene_.Step(1.0 / 60.0);
    EXPECT_EQ(recorder_->taps.size(), taps) << "a key bound to nothing on screen does nothing";

    // A control left on screen under another one answers its key only while its screen shows.
    int plays = 0;
    AddControl("Play", {-400, 0}, plays);
    GameObject& home = AddElement(scene_, "Home", {0, 0}, {10, 10}, game_);
    // The third argument names a screen that has to be active for the key to work. Play itself is
    // active all along, so it is the inactive Home alone that keeps Return from pressing it.
    router_.BindKey(SDLK_RETURN, {"Game/Play"}, "Game/Home");
    home.SetActive(false);
    Key(SDLK_RETURN);
    scene_.Step(1.0 / 60.0);
    EXPECT_EQ(plays, 0);
    home.SetActive(true);
    Key(SDLK_RETURN);
    scene_.Step(1.0 / 60.0);
    EXPECT_EQ(plays, 1);

    // A key whose control shows on one screen only does the same from the others by its own action.
    int opened = 0, shortcuts = 0;
    GameObject& entry = AddControl("Options", {0, 300}, opened);
    // The action given last is a fallback. It runs only when none of the listed controls is on
    // screen, so with Options showing the control is pressed and the shortcut count stays at 0.
    router_.BindKey(SDLK_o, {"Game/Options"}, "Game/Home", [&shortcuts] { ++shortcuts; });
    Key(SDLK_o);
    scene_.Step(1.0 / 60.0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(shortcuts, 0);
    entry.SetActive(false);
    Key(SDLK_o);
    // No Step comes before this check: the fallback runs while the event is being handled, whereas
    // a control's press waits for the scene's next step.
    EXPECT_EQ(shortcuts, 1);
    home.SetActive(false);
    Key(SDLK_o);
    EXPECT_EQ(shortcuts, 1) << "only while its screen shows";
}

// Paused, a second Escape must not leave the flight by the bound quit control: it goes on from the
// hold as a tap would.
TEST_F(RouterTest, EscapeTapsWhileAHoldShowsAndLeavesPastThePauseAtAFlightsEnd) {
    int quits = 0;
    AddControl("Quit", {800, 400}, quits);
    router_.BindKey(SDLK_ESCAPE, {"Game/Quit"});
    // While one of these paths is on screen, Escape becomes a tap at a point free of controls and
    // the paths bound to it are not tried. Quit is visible the whole time and must not be pressed.
    router_.SetHoldPaths({"Game/PauseOverlay"});
    GameObject& overlay = AddElement(scene_, "PauseOverlay", {0, 0}, {1920, 1080}, game_);
    Key(SDLK_ESCAPE);
    scene_.Step(1.0 / 60.0);
    EXPECT_EQ(quits, 0);
    ASSERT_EQ(recorder_->taps.size(), 1u);
    EXPECT_FALSE(scene_.IsPointerOverControl(recorder_->taps[0]));
    overlay.SetActive(false);
    Key(SDLK_ESCAPE);
    scene_.Step(1.0 / 60.0);
    EXPECT_EQ(quits, 1);

    // At a flight's end the pause control, still on screen, would pause nothing: Escape leaves.
    int pauses = 0;
    AddControl("PauseButton", {-800, 400}, pauses);
    // While one of these paths is on screen the pause control is passed over and Escape goes on to
    // its bound controls. FinalMenu does not exist yet at the first key press, so that one still
    // pauses; the second finds it and raises quits from 1 to 2.
    router_.SetPauseBlockers({"Game/FinalMenu"});
    Key(SDLK_ESCAPE);
    scene_.Step(1.0 / 60.0);
    EXPECT_EQ(pauses, 1);
    AddElement(scene_, "FinalMenu", {0, 0}, {1000, 760}, game_);
    Key(SDLK_ESCAPE);
    scene_.Step(1.0 / 60.0);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(quits, 2);
}

// The end panel's score and best, and "New best!" only for a flight above the best it started with,
// continues included; a hold says what its next tap does.
TEST(ScreenNotesTest, TheEndPanelTellsScoreBestAndANewBestAndAHoldItsNextTap) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 36, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    // The empty font path is enough because the test only asks which notes would be shown; nothing
    // is painted. For the same reason the callback given to ScreenNotes returns empty facts, and
    // each test passes its own to Notes.
    ScenePainter painter(renderer, "");
    ScreenNotes notes(renderer, painter, [] { return ScreenFacts{}; });
    const engine::Rect panel{460, 80, 1000, 760};
    // Leaves out the notes without text, which are icons, so that the expected lists hold only
    // what the player can read.
    auto texts = [&notes](const ScreenFacts& facts) {
        std::vector<std::string> out;
        for (const ScreenNote& note : notes.Notes(facts))
            if (!note.text.empty()) out.push_back(note.text);
        return out;
    };
    using Lines = std::vector<std::string>;
    struct Step {
        const char* what;
        ScreenFacts facts;
        Lines shown;
    };
    // One ScreenNotes object sees all the steps in turn, so their order matters. The flight starts
    // with a best of 7; at its end the best already reads 9, and only the remembered 7 makes the
    // score of 9 a new one. The restart at score 0 remembers 9, and 9 is not above 9.
    const std::vector<Step> steps = {
        {"a flight starts under a best of 7", {.score = 0, .best = 7}, {}},
        {"it ends at 4", {.score = 4, .best = 7, .endPanel = panel}, {"Score", "4", "Best", "7"}},
        {"a continue flies on past the best", {.score = 9, .best = 9}, {}},
        {"and ends there", {.score = 9, .best = 9, .endPanel = panel}, {"Score", "9", "Best", "9", "New best!"}},
        {"a restart starts from the new best", {.score = 0, .best = 9}, {}},
        {"a flight at the best is no new one", {.score = 9, .best = 9, .endPanel = panel}, {"Score", "9", "Best", "9"}},
        {"the pause button's hold",
         {.hold = ScreenFacts::Hold::Paused, .holdText = engine::Rect{560, 460, 800, 160}},
         {"Tap twice to resume"}},
        {"its first tap taken",
         {.hold = ScreenFacts::Hold::Paused, .confirmed = true, .holdText = engine::Rect{560, 460, 800, 160}},
         {"Tap once more to resume"}},
        {"the first wall's hold",
         {.hold = ScreenFacts::Hold::FirstWall, .holdText = engine::Rect{510, 130, 900, 100}},
         {"Tap twice to fly on"}},
    };
    for (const Step& step : steps) EXPECT_EQ(texts(step.facts), step.shown) << step.what;
    EXPECT_EQ(texts({.home = engine::Rect{0, 0, 1920, 1080}, .coins = 1250, .gems = 12}), (Lines{"1250", "12"}));
    EXPECT_EQ(texts({.slowDownButton = engine::Rect{20, 20, 160, 160}, .slowDowns = 2}), Lines{"2"});
    // The lines sit inside the panel, beside the place.
    for (const ScreenNote& note : notes.Notes({.score = 3, .best = 9, .endPanel = panel}))
        EXPECT_TRUE(panel.Contains(note.centre)) << note.text;
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// A hold wants two taps and shows a mark for each: the first lights up when it is taken, the moment
// the hold's text changes, so the first tap never looks lost.
TEST(ScreenNotesTest, AHoldLightsAMarkForItsFirstTap) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 36, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ScenePainter painter(renderer, "");
    ScreenNotes notes(renderer, painter, [] { return ScreenFacts{}; });
    const engine::Rect text{510, 130, 900, 100};
    // Collects the notes that have an icon but no text, which are the marks of a hold, in the
    // order they are shown. True stands for a mark still faint, false for one that is lit.
    auto faintMarks = [&notes](const ScreenFacts& facts) {
        std::vector<bool> marks;
        for (const ScreenNote& note : notes.Notes(facts))
            if (note.text.empty() && !note.icon.empty()) marks.push_back(note.faint);
        return marks;
    };
    for (const ScreenFacts::Hold hold : {ScreenFacts::Hold::FirstWall, ScreenFacts::Hold::Paused}) {
        EXPECT_EQ(faintMarks({.hold = hold, .holdText = text}), (std::vector<bool>{true, true}));
        // After the first tap only the first mark is lit; the second stays faint until the hold
        // itself is over.
        EXPECT_EQ(faintMarks({.hold = hold, .confirmed = true, .holdText = text}), (std::vector<bool>{false, true}));
    }
    // A confirmed flag without a hold must show no marks, so the hold decides and not the flag.
    EXPECT_TRUE(faintMarks({.confirmed = true, .flight = true}).empty());
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// The missions panel says what its numbers are; the mission a badge is about is named under it for as
// long as the badge shows; a premium boost collected says until when. What the first frame finds
// already there is no news.
TEST(ScreenNotesTest, NamesTheMissionJustDoneAndAPremiumBoostCollected) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 36, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ScenePainter painter(renderer, "");
    ScreenNotes notes(renderer, painter, [] { return ScreenFacts{}; });
    using Lines = std::vector<std::string>;
    // Unlike the filter in the end panel's test, this one keeps notes without text, so an
    // unexpected icon would appear as an empty line and fail the comparison.
    auto texts = [&notes](const ScreenFacts& facts) {
        Lines out;
        for (const ScreenNote& note : notes.Notes(facts)) out.push_back(note.text);
        return out;
    };
    const engine::Rect panel{1500, 280, 360, 520};
    struct Step {
        const char* what;
        ScreenFacts facts;
        Lines shown;
    };
    const Lines early = {"Earn 100 coins"};
    const Lines both = {"Earn 100 coins", "Reach 50 walls"};
    // The clock is the `now` of each step. The mission appears at 11.0, is still named at 12.5 and
    // gone at 12.7, so it shows for between 1.5 and 1.7 seconds. The premium line of 21.0 is gone
    // by 24.5, and a different date at 30.0 counts as news again.
    const std::vector<Step> steps = {
        {"a flight starts with one mission done before", {.flight = true, .caughtMissions = early, .now = 10.0}, {}},
        {"the missions panel open", {.flight = true, .missionsPanel = panel, .caughtMissions = early, .now = 10.5},
         {"MISSIONS", "(so far) and goals"}},
        {"a mission done", {.flight = true, .caughtMissions = both, .now = 11.0}, {"Reach 50 walls"}},
        {"as long as its badge", {.flight = true, .caughtMissions = both, .now = 12.5}, {"Reach 50 walls"}},
        {"then gone", {.flight = true, .caughtMissions = both, .now = 12.7}, {}},
        {"collected at home", {.caughtMissions = early, .now = 20.0}, {}},
        {"premium days granted", {.caughtMissions = early, .premiumUntil = "08.03.2026", .now = 21.0},
         {"Premium until 08.03.2026!"}},
        {"told for a few seconds", {.caughtMissions = early, .premiumUntil = "08.03.2026", .now = 24.5}, {}},
        {"more days", {.caughtMissions = early, .premiumUntil = "10.03.2026", .now = 30.0},
         {"Premium until 10.03.2026!"}},
    };
    for (const Step& step : steps) EXPECT_EQ(texts(step.facts), step.shown) << step.what;
    // At 40.0 the earlier messages have run out, so only the panel's own two lines are left. Both
    // have to be centred above its top edge at 280 + 520 = 800.
    for (const ScreenNote& note : notes.Notes({.missionsPanel = panel, .now = 40.0}))
        EXPECT_GT(note.centre.y, panel.yMax()) << "over the panel: " << note.text;
    // A second object has no earlier frame to compare with. It must take the date it finds as
    // given and not announce it.
    ScreenNotes later(renderer, painter, [] { return ScreenFacts{}; });
    EXPECT_TRUE(later.Notes({.premiumUntil = "08.03.2026", .now = 1.0}).empty()) << "a boost the game starts with";
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// Each change of a frame sounds once, in the frame it happens.
TEST(FeedbackCuesTest, EachChangeSoundsOnceInItsFrame) {
    // Remembers the frame before and names the sounds for what changed since, so a single object
    // has to see all the frames below in order.
    FeedbackCues cues;
    const engine::Rect panel{460, 80, 1000, 760};
    using Cues = std::vector<std::string>;
    // `presses` is a running total, not the presses of one frame: a sound is due only when it
    // grows.
    struct Frame {
        const char* what;
        ScreenFacts facts;
        int presses;
        Cues heard;
    };
    // The same field can mean different sounds. Coins rising in flight are silent here, coins
    // falling at home are a purchase, and gems rising are a reward. The best of 2 seen at the
    // start of the flight is what makes the 3 on the end panel a new one.
    const std::vector<Frame> frames = {
        {"the menu, first seen", {.coins = 300}, 0, {}},
        {"nothing changed", {.coins = 300}, 0, {}},
        {"the play control pressed", {.coins = 300}, 1, {"Sounds/Button"}},
        {"a flight with a best of 2", {.coins = 300, .best = 2, .flight = true}, 1, {}},
        {"a flap", {.coins = 300, .best = 2, .flight = true, .lastFlap = 1.5f}, 1, {"Sounds/Flap"}},
        {"a point's coin has its own sound",
         {.coins = 301, .score = 3, .best = 3, .flight = true, .lastFlap = 1.5f}, 1, {}},
        {"the crash",
         {.coins = 301, .score = 3, .best = 3, .flight = true, .crashed = true, .lastFlap = 1.5f}, 1, {"Sounds/Crash"}},
        {"the end panel with a new best",
         {.coins = 301, .score = 3, .best = 3, .endPanel = panel, .flight = true, .crashed = true, .lastFlap = 1.5f},
         1, {"Sounds/NewBest"}},
        {"still on it",
         {.coins = 301, .score = 3, .best = 3, .endPanel = panel, .flight = true, .crashed = true, .lastFlap = 1.5f},
         1, {}},
        {"back home, a purchase", {.coins = 101, .best = 3}, 2, {"Sounds/Button", "Sounds/Purchase"}},
        {"a reward", {.coins = 101, .gems = 5, .best = 3}, 2, {"Sounds/Coin"}},
        {"the next flight's first wall holds",
         {.coins = 101, .gems = 5, .best = 3, .hold = ScreenFacts::Hold::FirstWall, .flight = true}, 2, {}},
        {"its first tap",
         {.coins = 101, .gems = 5, .best = 3, .hold = ScreenFacts::Hold::FirstWall, .confirmed = true,
          .flight = true},
         2, {"Sounds/Button"}},
        {"its second tap flies on",
         {.coins = 101, .gems = 5, .best = 3, .confirmed = true, .flight = true, .lastFlap = 2.5f}, 2,
         {"Sounds/Flap"}},
    };
    // The lists are compared in order, so a press that also buys something must name the button
    // before the purchase.
    for (const Frame& frame : frames) EXPECT_EQ(cues.Cues(frame.facts, frame.presses), frame.heard) << frame.what;
}

// Each copy says so for a moment; a copy made before the window was up does not.
TEST(CopyNoticeTest, EachCopyShowsTheNoticeForAMoment) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 36, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    TextTextures texts(renderer, "");
    // Starts at 1 for a copy made earlier. The notice must take this as its starting point, or it
    // would show as soon as the window opens.
    int copies = 1;
    double now = 10.0;
    // Both the count and the clock are read through callbacks, so the test moves time by changing
    // a variable and never waits.
    CopyNotice notice(renderer, texts, [&copies] { return copies; }, [&now] { return now; });
    EXPECT_EQ(notice.Line(), std::nullopt);
    copies = 2;
    EXPECT_EQ(notice.Line(), "Copied!");
    // Checks both sides of the limit: a tenth of a second before kSeconds the notice is still
    // there, and a tenth after it is gone.
    now += CopyNotice::kSeconds - 0.1;
    EXPECT_EQ(notice.Line(), "Copied!");
    now += 0.2;
    EXPECT_EQ(notice.Line(), std::nullopt);
    copies = 3;
    EXPECT_EQ(notice.Line(), "Copied!") << "a second copy shows it again";
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

TEST_F(RouterTest, ATouchTapsOnceAndItsMouseEchoIsIgnored) {
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // SDL gives touch positions as parts of the window from 0 to 1: 0.25 of 960 is 240 and 0.5 of
    // 540 is 270, which is canvas (480, 540). The click that follows is at that same pixel and
    // must not add a second tap.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.5f;
    Send(finger);
    Click(240, 270, SDL_TOUCH_MOUSEID);
    scene_.Step(1.0 / 60.0);
    ASSERT_EQ(recorder_->taps.size(), 1u);
    EXPECT_NEAR(recorder_->taps[0].x, 480.0f, 0.01f);
    EXPECT_NEAR(recorder_->taps[0].y, 540.0f, 0.01f);
}

// A field as the user menu builds one: its control focuses it, its label shows it.
TEST_F(RouterTest, AClickedFieldTakesTypingBackspaceAndEndsWithAClickElsewhere) {
    GameObject& plate = AddElement(scene_, "Field", {-600, -300}, {200, 200}, game_);  // window (180, 420)
    auto& field = plate.AddComponent<engine::InputField>();
    field.placeholder = "Your e-mail";
    field.characterLimit = 12;
    field.textComponent = &AddElement(scene_, "Text", {0, 0}, {180, 180}, &plate).AddComponent<engine::Text>();
    // The field gets the focus through an ordinary press of its control, and that runs in the
    // scene's step. Typing sent between the click and the step would still find no focused field.
    plate.AddComponent<engine::Button>().AddPressAction([&field] { field.Focus(); });
    std::vector<std::string> ended;
    field.onEndEdit.push_back([&ended](const std::string& text) { ended.push_back(text); });
    // The event holds its text in a fixed array, so the copy is cut to its size and keeps the
    // closing zero.
    const auto typed = [this](const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
        Send(e);
    };

    typed("lost");
    EXPECT_EQ(field.text, "") << "nothing is typed before a field has the focus";
    Click(180, 420);
    scene_.Step(1.0 / 60.0);
    ASSERT_TRUE(field.IsFocused());
    EXPECT_EQ(field.textComponent->text, "|");
    typed("zoé");
    // SDL reports Space both as a key and as text. Only the text may add a character, and while a
    // field has the focus the key must not tap the game.
    Key(SDLK_SPACE);
    typed(" ");
    // The line break is dropped, so the field holds "zoé xy". Four Backspaces then take y, x, the
    // space and é, which leaves "zo"; é takes two bytes in UTF-8, so removing single bytes would
    // leave half a character behind.
    typed("x\ny");
    Key(SDLK_BACKSPACE);
    Key(SDLK_BACKSPACE);
    Key(SDLK_BACKSPACE);
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(field.text, "zo") << "whole characters go, the line break never came in";
    EXPECT_EQ(field.textComponent->text, "zo|");
    // Added to "zo" this would make 15 characters. The limit of 12 keeps the beginning,
    // "zoe@example.", and drops the last three.
    typed("e@example.com");
    EXPECT_EQ(field.text, "zoe@example.") << "the limit ends the typing";
    scene_.Step(1.0 / 60.0);
    // The one tap is the click that gave the field its focus.
    EXPECT_EQ(recorder_->taps.size(), 1u) << "space typed, it did not tap";

    // A press outside the field takes the focus away, removes the caret from the label and reports
    // the final text once to onEndEdit.
    Click(700, 420);
    scene_.Step(1.0 / 60.0);
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(field.textComponent->text, "zoe@example.");
    EXPECT_EQ(ended, std::vector<std::string>{"zoe@example."});
    // A text longer than the field shows its end.
    field.visibleCharacters = 4;
    field.Refresh();
    EXPECT_EQ(field.textComponent->text, "\u2026ple.");
    // An empty field without the focus shows its placeholder again; the step is what brings the
    // label up to date.
    field.text.clear();
    scene_.Step(1.0 / 60.0);
    EXPECT_EQ(field.textComponent->text, "Your e-mail");
}

TEST_F(RouterTest, ClosingTheWindowQuits) {
    EXPECT_FALSE(router_.QuitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    // The router only remembers the request; leaving the main loop is up to whoever asks
    // QuitRequested.
    Send(e);
    EXPECT_TRUE(router_.QuitRequested());
}

TEST_F(RouterTest, ADragOnAVerticalListPullsItsContentAndTellsTheListWhenItEnds) {
    struct EndDragCounter : engine::ComponentOf<EndDragCounter>, engine::EndDragHandler {
        std::string_view TypeName() const override { return "EndDragCounter"; }
        void OnEndDrag() override { ++ends; }
        int ends = 0;
    };
    GameObject& list = AddElement(scene_, "List", {0, 0}, {800, 700}, game_);
    auto& scroll = list.AddComponent<engine::ScrollView>();
    scroll.vertical = true;
    // Rows 1500 high and centred 400 below the list's middle have their top at canvas y 890, the
    // same as the list's. The list is therefore at its very beginning, and pulling down goes past
    // the end of the content at once.
    GameObject& rows = AddElement(scene_, "Rows", {0, -400}, {800, 1500}, &list);
    scroll.content = &rows;
    const auto& counter = list.AddComponent<EndDragCounter>();
    // A reference to the live value, so each later check reads the shift as the router and the
    // steps have left it.
    auto& shift = rows.GetComponent<engine::RectLayout>()->scrollShift.y;

    Click(480, 270);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 480;
    move.motion.y = 370;  // 200 canvas pixels down: past the list's top, at half the pointer's way
    Send(move);
    SDL_Event up{};
    up.type = SDL_MOUSEBUTTONUP;
    up.button.button = SDL_BUTTON_LEFT;
    Send(up);
    // The pointer moved 100 window pixels, which are 200 on the canvas. Beyond the end the content
    // follows at half that, so the shift is -100.
    EXPECT_EQ(shift, -100.0f);
    EXPECT_EQ(counter.ends, 1);
    scene_.Step(1.0 / 60.0);
    // On a list the button going down must not count as a tap straight away, since it may turn
    // into a drag, as it did here.
    EXPECT_TRUE(recorder_->taps.empty());
    EXPECT_GT(shift, -100.0f) << "springing back";

    const float before = shift;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;  // towards the list's end
    Send(wheel);
    // Each of the two notches adds kWheelStep on top of the shift the spring had reached. Turning
    // the wheel is not a drag, so the handler must not be told of an end again.
    EXPECT_EQ(shift, before + 2 * InputRouter::kWheelStep);
    EXPECT_EQ(counter.ends, 1);
}

TEST(SoundPlayer, PlaysOneShotsOnceAndFollowsTheMusicSource) {
    engine::Scene scene;
    SoundPlayer sound(false);
    GameObject& shown = scene.CreateObject("shown");
    auto& effects = shown.AddComponent<engine::AudioSource>();
    GameObject& hidden = scene.CreateObject("hidden");
    auto& hiddenEffects = hidden.AddComponent<engine::AudioSource>();
    hidden.SetActive(false);
    auto& music = shown.AddComponent<engine::AudioSource>();
    music.clip = "Music/One";
    music.loop = true;
    music.Play();

    effects.PlayOneShot("Sounds/Score", 1.0f);
    effects.PlayOneShot("Sounds/Gem", 0.5f);
    // The source sits on an inactive object. Its sound must not be heard, but Sync still has to
    // take it, or it would play late once the object is shown.
    hiddenEffects.PlayOneShot("Sounds/Score", 1.0f);
    sound.Sync(scene);
    EXPECT_EQ(sound.EffectsStarted(), 2);
    EXPECT_EQ(sound.MusicClip(), "Music/One");
    EXPECT_TRUE(hiddenEffects.TakeOneShots().empty());  // taken, not left to pile up

    // A single play of the source's own clip sounds once; its one-shots do not count as plays.
    effects.clip = "Sounds/End";
    effects.Play();
    sound.Sync(scene);
    // EffectsStarted covers only the latest Sync. The single play gives 1, the one-shot after it
    // gives 1 and not 2, and a Sync with nothing new gives 0.
    EXPECT_EQ(sound.EffectsStarted(), 1);
    effects.PlayOneShot("Sounds/Score", 1.0f);
    sound.Sync(scene);
    EXPECT_EQ(sound.EffectsStarted(), 1);
    sound.Sync(scene);
    EXPECT_EQ(sound.EffectsStarted(), 0);

    // A stopped source must end the music at the next Sync, which shows as an empty clip name.
    music.Stop();
    sound.Sync(scene);
    EXPECT_EQ(sound.MusicClip(), "");
}

TEST(GeneratedSounds, AreRepeatableAudibleAndDifferByName) {
    const auto score = SynthesizeEffect("Sounds/Score");
    EXPECT_EQ(score, SynthesizeEffect("Sounds/Score"));
    EXPECT_NE(score, SynthesizeEffect("Sounds/Crash"));
    ASSERT_FALSE(score.empty());
    // kSynthRate samples make one second, so an effect has to be shorter than that, while the
    // music further down must last more than four seconds.
    EXPECT_LT(score.size(), static_cast<std::size_t>(kSynthRate));  // a short burst
    const auto loudest = *std::max_element(score.begin(), score.end());
    EXPECT_GT(loudest, 8000);
    const auto music = SynthesizeMusic("Music/Track");
    EXPECT_GT(music.size(), static_cast<std::size_t>(kSynthRate * 4));
    // The loop joins without a click: it starts and ends near silence.
    EXPECT_LT(std::abs(music.front()), 500);
    EXPECT_LT(std::abs(music.back()), 500);
    const auto wave = WaveFile(score);
    // A plain PCM wave file has a header of 44 bytes, followed by two bytes for each sample.
    EXPECT_EQ(wave.size(), 44 + score.size() * 2);
    EXPECT_EQ(std::string(wave.begin(), wave.begin() + 4), "RIFF");
}

TEST(GeneratedArt, IsRepeatableAndDistinctAndShapedByKind) {
    EXPECT_EQ(ArtKindOf("Graphics/Game/Backgrounds/Sunset"), ArtKind::Background);
    // A world whose name holds an overlay's word is still a world.
    EXPECT_EQ(ArtKindOf("Graphics/Shop/Backgrounds/03_02_PearlveilCove/PearlveilCove"), ArtKind::Background);
    // "Cryptshade" contains "shade" just as "Pearlveil" contains "veil". The folder has to
    // outweigh such a word in the name, or these worlds would be drawn as overlays.
    EXPECT_EQ(ArtKindOf("Graphics/Shop/Backgrounds/01_01_Cryptshade/Cryptshade"), ArtKind::Background);
    EXPECT_EQ(ArtKindOf("Graphics/Game/PauseOverlay"), ArtKind::Overlay);
    EXPECT_EQ(ArtKindOf("Graphics/Walls/Stone2"), ArtKind::Wall);
    EXPECT_EQ(ArtKindOf("Graphics/Planes/RedBaron"), ArtKind::Craft);
    EXPECT_EQ(ArtKindOf("Graphics/Game/PauseOverlay"), ArtKind::Overlay);
    // The shop's gold shield is an additional life, not a coin.
    EXPECT_EQ(ArtKindOf("Graphics/Shop/ShieldGold"), ArtKind::Emblem);
    EXPECT_EQ(ArtKindOf("Graphics/Shop/ShieldSilver"), ArtKind::Emblem);
    EXPECT_EQ(ArtKindOf("Graphics/Menu/Vip"), ArtKind::Emblem) << "an icon, not a plate";
    EXPECT_EQ(ArtKindOf("Graphics/Menu/Gift"), ArtKind::Emblem);
    EXPECT_EQ(ArtKindOf("Graphics/Game/Badges/CharacterUnlocked"), ArtKind::Plate) << "not a craft";
    // The attention badge is a red disc on nothing, not a tile.
    const Picture dot = MakeArt("Graphics/Menu/Dot");
    // A pixel is packed with red in the highest byte, then green, blue and alpha in the lowest.
    // Masking with 0xff reads the alpha, and 0 means the corner is clear.
    EXPECT_EQ(dot.At(0, 0) & 0xff, 0u);
    const std::uint32_t middle = dot.At(dot.width / 2, dot.height / 2);
    EXPECT_GT(middle >> 24, 3 * ((middle >> 16) & 0xff)) << "red";
    // A shaded card keeps the card's shape, darker than the open one.
    EXPECT_EQ(ArtKindOf("Graphics/Menu/MissionCard/DoneShade"), ArtKind::Plate);
    const Picture shaded = MakeArt("Graphics/Menu/MissionCard/DoneShade");
    const Picture open = MakeArt("Graphics/Menu/MissionCard/Opened");
    EXPECT_EQ(shaded.At(0, 0) & 0xff, 0u) << "rounded corners, not a flat veil";
    // Adds red, green and blue and leaves the alpha out, so the two cards are compared by their
    // colour alone.
    const auto brightness = [](std::uint32_t rgba) {
        return (rgba >> 24) + ((rgba >> 16) & 0xff) + ((rgba >> 8) & 0xff);
    };
    EXPECT_LT(brightness(shaded.At(shaded.width / 2, shaded.height / 2)),
              brightness(open.At(open.width / 2, open.height / 2)));
    const Picture a = MakeArt("Graphics/Planes/RedBaron");
    EXPECT_EQ(a.rgba, MakeArt("Graphics/Planes/RedBaron").rgba);
    EXPECT_NE(a.rgba, MakeArt("Graphics/Planes/BlueJay").rgba);
    // A craft is a shape: clear corners, solid middle.
    EXPECT_EQ(a.At(0, 0) & 0xff, 0u);
    EXPECT_EQ(a.At(a.width / 2, a.height / 2 + 2) & 0xff, 0xffu);
    // Walls and backgrounds fill their whole picture.
    for (const char* name : {"Graphics/Walls/Stone2", "Graphics/Game/Backgrounds/Sunset"}) {
        const Picture p = MakeArt(name);
        // Looks at every seventh pixel in both directions, which samples the whole picture at
        // about a fiftieth of the work.
        for (int y = 0; y < p.height; y += 7)
            for (int x = 0; x < p.width; x += 7) ASSERT_EQ(p.At(x, y) & 0xff, 0xffu) << name;
    }
    // Two wall skins are told apart by colour, not only by a few pixels.
    const Picture w1 = MakeArt("Graphics/Walls/Skin1");
    const Picture w2 = MakeArt("Graphics/Walls/Skin3");
    long difference = 0;
    // Compares byte by byte, so an average above 8 is a difference spread over the whole picture.
    // It covers the alpha too, which is full in a wall and adds nothing, so the colours have to
    // differ by more than the limit itself.
    for (std::size_t i = 0; i < w1.rgba.size(); ++i) difference += std::abs(int(w1.rgba[i]) - int(w2.rgba[i]));
    EXPECT_GT(difference / static_cast<long>(w1.rgba.size()), 8);
}

// The mean colour of a picture's opaque pixels, as r, g, b.
std::array<double, 3> MeanColour(const Picture& p) {
    std::array<double, 3> sum{};
    double count = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t c = p.At(x, y);
            // Skips pixels that are less than half opaque, so the clear area around a craft does
            // not pull its mean towards the background.
            if ((c & 0xff) < 128) continue;
            // The shift picks the channel: 24 for red, 16 for green and 8 for blue as k goes from
            // 0 to 2.
            for (int k = 0; k < 3; ++k) sum[k] += (c >> (24 - 8 * k)) & 0xff;
            ++count;
        }
    // A picture without opaque pixels has a count of 0. Dividing by at least 1 then gives black
    // instead of a value that is not a number.
    for (double& v : sum) v /= std::max(count, 1.0);
    return sum;
}

// Straight-line distance between the two mean colours: 0 for equal means and about 442 between
// black and white. It tells nothing about shape, so the tests that need the same picture compare
// the pixels instead.
double ColourDistance(const Picture& a, const Picture& b) {
    const auto ma = MeanColour(a), mb = MeanColour(b);
    return std::hypot(ma[0] - mb[0], ma[1] - mb[1], ma[2] - mb[2]);
}

// One look per thing: the shop's card, the home screen and the flight name a craft, world or wall
// skin from different folders and must still show the same picture; a skin's numbered flight
// pictures must read as that skin; the crafts named after a shape have it.
TEST(GeneratedArt, TheShopAndTheFlightShowOneLookOfEachThing) {
    for (const auto& [shop, flight] : std::vector<std::pair<const char*, const char*>>{
             {"Graphics/Shop/Planes/GreenPlane", "Graphics/Game/Planes/GreenPlane"},
             {"Graphics/Shop/Backgrounds/00_02_FrostpeakSkies/FrostpeakSkies",
              "Graphics/Game/Backgrounds/00_02_FrostpeakSkies/FrostpeakSkies"},
             {"Graphics/Shop/ShieldSilver", "Graphics/Game/Shield"}})
        EXPECT_EQ(MakeArt(shop).rgba, MakeArt(flight).rgba) << flight;
    const Picture card = MakeArt("Graphics/Shop/Walls/00_02_FrostBlock/FrostBlock");
    const Picture other = MakeArt("Graphics/Game/Walls/00_01_WardenStones/WardenStones_1");
    // The numbered pictures may vary in their bricks but must stay within 12 of the shop's card,
    // while another skin lies more than 30 away. The gap between the limits keeps the two cases
    // well apart.
    for (int k = 1; k <= 3; ++k) {
        const Picture flown = MakeArt("Graphics/Game/Walls/00_02_FrostBlock/FrostBlock_" + std::to_string(k));
        EXPECT_LT(ColourDistance(card, flown), 12.0) << k;
        EXPECT_GT(ColourDistance(other, flown), 30.0) << k;
    }
    // A crashed craft is the same craft, greyed.
    EXPECT_LT(ColourDistance(MakeArt("Graphics/Game/Planes/Ball"), MakeArt("Graphics/Game/Planes/Ball_Dead")),
              ColourDistance(MakeArt("Graphics/Game/Planes/Ball"), MakeArt("Graphics/Game/Planes/Copter_Dead")) + 1.0);
    // A plane's tail fin stands at its top left; a ball and a bee have none there.
    const auto finPixel = [](const char* name) { return MakeArt(name).At(12, 14) & 0xff; };
    EXPECT_EQ(finPixel("Graphics/Game/Planes/GreenPlane"), 0xffu);
    EXPECT_EQ(finPixel("Graphics/Game/Planes/Ball"), 0u);
    EXPECT_EQ(finPixel("Graphics/Game/Planes/Bee"), 0u);
    EXPECT_NE(MakeArt("Graphics/Game/Planes/Ball").rgba, MakeArt("Graphics/Game/Planes/Bee").rgba);
}

// The stand-in art is the game's look: a faster generator must draw the very same pixels.
TEST(GeneratedArt, KeepsEveryKindsPixels) {
    const struct {
        const char* name;
        std::uint64_t pixels;  // NameHash of the RGBA bytes
    } pictures[] = {
        {"Graphics/Game/Planes/GreenPlane", 0xab66a1c679b25dabULL},
        {"Graphics/Game/Planes/GreenPlane_Dead", 0x160c0b16f016d66aULL},
        {"Graphics/Game/Walls/00_01_WardenStones/WardenStones_1", 0xb8d20f957489e5e5ULL},
        {"Graphics/Game/Backgrounds/00_01_SkyboundValley/SkyBoundValley", 0xf64e72babee95353ULL},
        {"Graphics/Game/Gem", 0xd79fc79849a02240ULL},
        {"Graphics/Game/Coin", 0x0ecbb01f6019a9b7ULL},
        {"Graphics/Game/Powers/Bullet", 0xa080f7e2cf5b9db7ULL},
        {"Graphics/Game/Shield", 0x9bf4ae9b80e5a13fULL},
        {"Graphics/Game/Button", 0x0bccbb926d93cc1bULL},
        {"Graphics/Game/Overlay", 0x0f0be5291d4d5583ULL},
        {"Graphics/Game/Pause", 0x471df847187ed07bULL},
        {"Graphics/Game/Quit", 0xb1e820e4fe66b935ULL},
        {"Graphics/Game/Star", 0x0e0773e24a8ae304ULL},
    };
    // The hash covers every byte, so one changed pixel is enough to fail a row. The row's name
    // says which kind of picture moved.
    for (const auto& p : pictures) {
        const Picture art = MakeArt(p.name);
        // A view of the picture's own bytes without a copy, so `art` has to stay alive until the
        // hash has been taken.
        const std::string_view bytes(reinterpret_cast<const char*>(art.rgba.data()), art.rgba.size());
        EXPECT_EQ(NameHash(bytes), p.pixels) << p.name;
    }
}

TEST(DemoGame, FliesOnTapsAndShowsItsParts) {
    testing::DemoGame demo;
    PaintTarget target(384, 216);
    SoundPlayer sound(false);
    for (int frame = 0; frame < 180; ++frame) {
        // A tap every 20 frames makes nine in the whole run. When the scene has no point free of
        // controls the tap is left out, so the test never presses a control by accident.
        if (frame % 20 == 0)
            if (auto p = demo.Scene().FreeTapPoint()) demo.Scene().Pointer().QueueTap(*p);
        demo.Frame();
        // Runs every frame as in a real session, so that one-shots are taken as they come and the
        // music is followed from its start.
        sound.Sync(demo.Scene());
    }
    EXPECT_GT(demo.Craft().Position().y, -4.0f);  // kept up by the taps
    EXPECT_EQ(sound.MusicClip(), "Music/Demo");
    target.Paint(demo.Scene());
    // Backdrop, craft, two rows of walls, score, pause control, the locked control and its label.
    EXPECT_GE(target.Painter().DrawnCount(), 8);
    EXPECT_FALSE(IsEmptyCanvas(target.AtCanvas({960, 540})));
}


// Quitting asks first: a press on the quit control opens the question and reaches nothing else; only
// Quit (pressed or Enter) quits, and Cancel, a press beside it or Escape closes it.
TEST(QuitQuestionTest, OnlyItsQuitQuits) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 36, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ScenePainter painter(renderer, "");
    const engine::Rect control{750, 230, 420, 120};
    int quits = 0;
    // The control's place is asked for through a callback and quitting is reported through
    // another, so the test can count quits without ending anything.
    QuitQuestion question(renderer, painter, [&control] { return control; }, [&quits] { ++quits; });
    const auto centre = [](const engine::Rect& r) { return engine::Vector2{r.x + r.width / 2, r.y + r.height / 2}; };

    // The result says whether the question used the press. False leaves it to the game, which is
    // what has to happen while nothing is asked.
    EXPECT_FALSE(question.Press({100, 100})) << "a press elsewhere is the game's";
    EXPECT_FALSE(question.Key(SDLK_RETURN)) << "so is a key while nothing is asked";
    struct Close {
        const char* what;
        std::function<bool()> act;
        // The total number of quits expected once this way of closing has been tried, not the
        // number it adds. The same question runs through all the rows, so the totals depend on
        // their order.
        int quits;
    };
    const std::vector<Close> closes = {
        {"Cancel", [&] { return question.Press(centre(QuitQuestion::CancelAnswer())); }, 0},
        {"a press beside the panel", [&] { return question.Press({20, 20}); }, 0},
        {"Escape", [&] { return question.Key(SDLK_ESCAPE); }, 0},
        {"Quit", [&] { return question.Press(centre(QuitQuestion::QuitAnswer())); }, 1},
        {"Enter", [&] { return question.Key(SDLK_RETURN); }, 2},
    };
    for (const Close& close : closes) {
        // Opens the question anew for each row. If the row before had left it open, this press
        // would land on the open question instead.
        ASSERT_TRUE(question.Press(centre(control))) << close.what;
        EXPECT_TRUE(question.Asking()) << close.what;
        // A row that quits expects one less before it acts: Quit goes from 0 to 1 and Enter from 1
        // to 2. Opening the question alone must not count as quitting.
        EXPECT_EQ(quits, close.quits - (close.quits > 0 ? 1 : 0)) << "nothing quit before " << close.what;
        // Space is taken so that it does not tap the game behind the panel, and it must leave the
        // question open, since the row's own action still has to close it.
        EXPECT_TRUE(question.Key(SDLK_SPACE)) << "a key while it asks is its own: " << close.what;
        EXPECT_TRUE(close.act()) << close.what;
        EXPECT_FALSE(question.Asking()) << close.what;
        EXPECT_EQ(quits, close.quits) << close.what;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace vortello::desktop
