/*
 * Draws one frame of an engine scene through an SDL renderer. Paint fits the canvas into the
 * output, gathers sprites and screen objects in one walk, then draws backdrops, sorted sprites,
 * the crash burst and the remaining screen elements, in that order. The helpers rely on view_,
 * clip_ and now_, which Paint sets first. Badge, crash and score effects keep their start times
 * between frames and measure them against now_, the scene's unscaled clock. Sprites and pictures
 * share one route: fetch the texture, let prescaled_ offer a replacement, tint it, copy it.
 */
#include "scene_painter.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "colour_presets.h"
#include "engine/animator.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/rect_layout.h"
#include "engine/rigidbody.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"

namespace vortello::desktop {

namespace {

using engine::GameObject;

// Out-of-range values are clamped before rounding, so 0.6 gives 153 and 1.2 gives 255 instead of
// wrapping round.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// How a control that cannot be pressed looks: greyed and half see-through.
constexpr float kDimColour = 0.6f;
constexpr float kDimAlpha = 0.55f;
// A badge pops up over a moment, stays, then fades out.
constexpr double kBadgeGrowSeconds = 0.15;
// The whole life of a badge, growth and fade included: full size from 0.15 s, fading from 1.2 s,
// gone after 1.6 s.
constexpr double kBadgeSeconds = 1.6;
constexpr double kBadgeFadeSeconds = 0.4;
constexpr float kPulse = 0.04f;
// A craft's tilt: degrees per unit of vertical speed, and the most nose up and nose down.
constexpr float kTiltPerSpeed = 5.0f;
// At 5 degrees per unit, the limits are reached at a speed of 5 upwards and 7 downwards.
constexpr float kMostNoseUp = 25.0f;
constexpr float kMostNoseDown = 35.0f;
// A crash's shake and burst, and the score's pop.
constexpr double kShakeSeconds = 0.35;
constexpr float kShakeCanvasPixels = 14.0f;
constexpr double kBurstSeconds = 0.55;
constexpr int kBurstPieces = 14;
constexpr double kPopSeconds = 0.25;
constexpr float kPop = 0.3f;
constexpr float kPressedScale = 0.93f;

// Sets the texture's colour and alpha modulation, skipping the calls that would change nothing.
void Tint(SDL_Texture* texture, float r, float g, float b, Uint8 alpha, bool blend) {
    // SDL keeps modulation and blend mode on the texture itself, and one texture can serve many
    // objects, so each draw has to set its own values.
    Uint8 cr = 0, cg = 0, cb = 0, ca = 0;
    SDL_GetTextureColorMod(texture, &cr, &cg, &cb);
    const Uint8 nr = Byte(r), ng = Byte(g), nb = Byte(b);
    if (cr != nr || cg != ng || cb != nb) SDL_SetTextureColorMod(texture, nr, ng, nb);
    SDL_GetTextureAlphaMod(texture, &ca);
    if (ca != alpha) SDL_SetTextureAlphaMod(texture, alpha);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &mode);
    const SDL_BlendMode wanted = blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    if (mode != wanted) SDL_SetTextureBlendMode(texture, wanted);
}

// Scales about the centre: x 100 and width 200 at k 0.5 become x 150 and width 100.
SDL_FRect Scaled(const SDL_FRect& r, float k) {
    return {r.x + r.w * (1 - k) * 0.5f, r.y + r.h * (1 - k) * 0.5f, r.w * k, r.h * k};
}

// Only the name is lowered, so the word must be given in lower case. The unsigned char parameter
// matters because tolower is undefined for negative values.
bool NameHas(const std::string& name, const char* word) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return lower.find(word) != std::string::npos;
}

}  // namespace

ScenePainter::ScenePainter(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), sprites_(renderer), texts_(renderer, std::move(fontPath)), prescaled_(renderer) {}

bool ScenePainter::IsBackdrop(const GameObject& object, const engine::Image& image) {
    // Only a picture as wide as the screen stands behind the world; a shop card's world picture does not.
    const auto* layout = object.GetComponent<engine::RectLayout>();
    // On a 1920 wide screen the limit is 1728. An object without a layout skips this test and is
    // judged by its picture and name alone.
    if (layout != nullptr && layout->RectSize().x < 0.9f * static_cast<float>(object.World().ScreenInfo().width)) return false;
    return ArtKindOf(image.sprite) == ArtKind::Background ||
           (NameHas(object.Name(), "background") && object.GetComponent<engine::Button>() == nullptr);
}

// Narrows clip_ by each scroll view above the object, so nested views cut to their common part.
// The walk starts at the parent, so a scroll view does not clip itself. No value means no such
// ancestor, and the caller then leaves the renderer's clip as it is.
std::optional<SDL_Rect> ScenePainter::ScrollClip(const GameObject& object) const {
    SDL_Rect clip = clip_;
    bool clipped = false;
    for (const GameObject* up = object.Parent(); up != nullptr; up = up->Parent()) {
        if (up->GetComponent<engine::ScrollView>() == nullptr) continue;
        const auto* layout = up->GetComponent<engine::RectLayout>();
        if (layout == nullptr) continue;
        const engine::Rect r = view_.CanvasRectToWindow(layout->ScreenRect());
        const SDL_Rect view{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                            static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height))};
        SDL_Rect both{};
        // Views that do not meet leave an empty rectangle, which stays empty through further
        // ancestors and makes DrawScreenObject skip the object.
        if (!SDL_IntersectRect(&clip, &view, &both)) both = {0, 0, 0, 0};
        clip = both;
        clipped = true;
    }
    if (!clipped) return std::nullopt;
    return clip;
}

// The returned textures are dropped, so the calls matter for what they do inside sprites_. The
// walk passes true where Paint's passes false.
void ScenePainter::Prepare(const engine::Scene& scene) {
    scene.ForEachObject(true, [this](GameObject& object) {
        for (const engine::SpriteRenderer* r : object.GetComponents<engine::SpriteRenderer>())
            if (!r->sprite.empty()) sprites_.Get(r->sprite);
        for (const engine::Image* image : object.GetComponents<engine::Image>())
            if (!image->sprite.empty()) sprites_.Get(image->sprite);
    });
}

void ScenePainter::Paint(const engine::Scene& scene) {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const engine::Screen& screen = scene.ScreenInfo();
    view_ = CanvasView(outW, outH, screen.width, screen.height);
    drawn_ = 0;
    now_ = scene.Clock().unscaledTime;
    // BadgeLook sets the flag again for each badge it meets. Entries still unset at the end of
    // Paint are erased, so the map does not hold on to pointers of objects that have left the
    // scene.
    for (auto& [object, badge] : badges_) badge.seen = false;

    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const SDL_Rect canvas{static_cast<int>(std::lround(view_.Left())), static_cast<int>(std::lround(view_.Top())),
                          static_cast<int>(std::lround(view_.Width())), static_cast<int>(std::lround(view_.Height()))};
    const SDL_Rect output{0, 0, outW, outH};
    // clip_ is the part of the canvas that lies on the output. ScrollClip starts from it, and both
    // picture routes hand it to prescaled_.
    SDL_IntersectRect(&canvas, &output, &clip_);
    // The letterbox bars; when there are none the canvas fill below covers everything.
    if (!SDL_RectEquals(&clip_, &output)) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_RenderSetClipRect(renderer_, &canvas);
    SDL_SetRenderDrawColor(renderer_, 24, 28, 48, 255);
    SDL_RenderFillRect(renderer_, &canvas);
    // Later plain fills, such as pictures without a sprite, take their alpha from this mode. The
    // opaque canvas fill above had no need of it.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    world_.clear();
    screen_.clear();
    int sequence = 0;
    scene.ForEachObject(false, [&](GameObject& object) {
        for (const engine::SpriteRenderer* r : object.GetComponents<engine::SpriteRenderer>())
            if (r->Enabled()) world_.push_back({r, r->sortingOrder, object.Position().z, sequence++});
        // Kept in walk order, which is also the drawing order, so later objects lie on top.
        // PressedControl depends on that.
        if (object.GetComponent<engine::RectLayout>() != nullptr) screen_.push_back(&object);
    });
    // Larger depth is further from the camera, so it goes first.
    std::sort(world_.begin(), world_.end(), [](const WorldItem& a, const WorldItem& b) {
        // Order wins over depth: order 0 at depth 5, order 0 at depth 2, then order 1 at depth 9.
        // The sequence settles ties because std::sort is not stable, and equal sprites could
        // otherwise swap places between frames.
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });

    // Needs the filled screen_ list and must precede the drawing, since LookOf compares each
    // object and its ancestors with pressed_.
    pressed_ = PressedControl(scene);
    // Screen objects are visited twice, here for backdrops and after the sprites for the rest. The
    // state kept by BadgeLook and ScorePop therefore has to tolerate repeated calls within a
    // frame.
    for (const GameObject* object : screen_) DrawScreenObject(*object, true);
    for (const WorldItem& item : world_) DrawSprite(scene, *item.renderer);
    DrawBurst();
    for (const GameObject* object : screen_) DrawScreenObject(*object, false);

    // Lifts the canvas clip so that whatever is drawn after this can reach the whole output.
    SDL_RenderSetClipRect(renderer_, nullptr);
    texts_.EndFrame();
    prescaled_.EndFrame();
    std::erase_if(badges_, [](const auto& entry) { return !entry.second.seen; });
}

// An object counts as a badge when it has both an Animator and an Image; others get the neutral
// look. The badge's timing comes from the animator's "state" integer.
ScenePainter::Look ScenePainter::BadgeLook(const GameObject& object) {
    const auto* animator = object.GetComponent<engine::Animator>();
    if (animator == nullptr || object.GetComponent<engine::Image>() == nullptr) return {};
    Badge& badge = badges_[&object];
    const int state = animator->GetInteger("state");
    // LookOf arrives here in both passes and again for each descendant of the badge, so the first
    // visit of a frame records the state.
    if (!badge.seen) {
        // Only a change to 1 starts the clock. Staying at 1 does not restart it, and leaving 1
        // does not cut the showing short.
        if (state == 1 && badge.state != 1) badge.since = now_;
        badge.state = state;
        badge.seen = true;
    }
    const double age = now_ - badge.since;
    // A negative start means the badge has not been triggered.
    if (badge.since < 0.0 || age > kBadgeSeconds) return {false};
    Look look;
    // Grows from 0.6 to full size: at 0.075 s, half of the growth time, the scale is 0.8.
    look.scale = age < kBadgeGrowSeconds ? static_cast<float>(0.6 + 0.4 * age / kBadgeGrowSeconds) : 1.0f;
    const double left = kBadgeSeconds - age;
    // With 0.2 s left of the 0.4 s fade, alpha is 0.5.
    look.alpha = left < kBadgeFadeSeconds ? static_cast<float>(left / kBadgeFadeSeconds) : 1.0f;
    return look;
}

ScenePainter::Look ScenePainter::LookOf(const GameObject& object) {
    // A hidden or fading badge takes its children with it.
    Look look;
    // Scale and alpha multiply along the chain from the object to the root, and one hidden badge
    // on the way hides the object.
    for (const GameObject* up = &object; up != nullptr; up = up->Parent()) {
        const Look own = BadgeLook(*up);
        if (!own.shown) return own;
        look.scale *= own.scale;
        look.alpha *= own.alpha;
    }
    // An animator without a picture is no badge but a pulse: 4 percent either way, about one cycle
    // a second at speed 1. It scales this object and not its children.
    const auto* animator = object.GetComponent<engine::Animator>();
    if (animator != nullptr && animator->Enabled() && object.GetComponent<engine::Image>() == nullptr)
        look.scale *= 1.0f + kPulse * static_cast<float>(std::sin(now_ * 6.0 * animator->speed));
    look.scale *= ScorePop(object);
    // A held control and what it holds sink a little.
    for (const GameObject* up = &object; up != nullptr && pressed_ != nullptr; up = up->Parent())
        if (up == pressed_) {
            look.scale *= kPressedScale;
            break;
        }
    return look;
}

void ScenePainter::DrawSprite(const engine::Scene& scene, const engine::SpriteRenderer& renderer) {
    if (renderer.sprite.empty() || renderer.colour.a <= 0.0f) return;
    const engine::Camera& camera = scene.MainCamera();
    if (!renderer.WorldBounds().Overlaps(camera.ViewRect())) return;
    SDL_Texture* texture = sprites_.Get(renderer.sprite);
    if (texture == nullptr) return;

    const GameObject& object = renderer.Object();
    const engine::Vector2 centre = view_.CanvasToWindow(camera.WorldToScreenPoint(object.Position().xy())) + Shake();
    // Follows the computation of centre, so the crash point noted here carries no shake from the
    // crash it starts. Sprites culled above are not noted at all.
    NoteCraft(object, renderer, centre);
    const engine::Vector2 scale = object.LossyScale();
    // orthographicSize is half the visible height: a 1080 high screen with size 5 gives 108 canvas
    // pixels per unit, or 54 output pixels at view scale 0.5.
    const float pixelsPerUnit = static_cast<float>(scene.ScreenInfo().height) / (2.0f * camera.orthographicSize) * view_.Scale();
    const float w = std::fabs(renderer.size.x * scale.x) * pixelsPerUnit;
    const float h = std::fabs(renderer.size.y * scale.y) * pixelsPerUnit;
    const SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    // A negative size or scale mirrors the sprite. The lengths above use absolute values, so the
    // sign survives only as these flags.
    int flip = SDL_FLIP_NONE;
    if (renderer.size.x * scale.x < 0.0f) flip |= SDL_FLIP_HORIZONTAL;
    if (renderer.size.y * scale.y < 0.0f) flip |= SDL_FLIP_VERTICAL;

    // The object's rotation is negated for SDL, while CraftTilt already answers in SDL's direction
    // and is simply added.
    const double angle = -static_cast<double>(object.Rotation()) + CraftTilt(object, renderer);  // SDL: clockwise
    // The remainder treats full turns such as 360 as upright. A mirrored sprite counts as turned
    // because the plain copy call takes no flip.
    const bool turned = std::fabs(std::remainder(angle, 360.0)) > 0.01 || flip != SDL_FLIP_NONE;
    const Uint8 alpha = Byte(renderer.colour.a);
    // Without a GPU every blended or modulated pixel costs; a full screen of opaque, upright walls
    // is copied plainly.
    const bool blend = turned || alpha < 255 || !sprites_.IsOpaque(texture);
    const bool plain = !blend && Byte(renderer.colour.r) == 255 && Byte(renderer.colour.g) == 255 &&
                       Byte(renderer.colour.b) == 255;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const SDL_Rect onto{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
    if (SDL_Texture* scaled = prescaled_.Get({texture, sprites_.Pixels(texture), {0, 0, tw, th}, onto, clip_, turned, plain}))
        texture = scaled;
    // Tinting waits until the replacement is chosen, because modulation belongs to the texture
    // that is really drawn.
    Tint(texture, renderer.colour.r, renderer.colour.g, renderer.colour.b, alpha, blend);
    if (turned)
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    else
        SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
    ++drawn_;
}

// Rising at 3 gives -15 degrees. Falling at 10 would give 50 but is held at 35. Bodies without
// gravity, and sprites that are not craft, stay level.
double ScenePainter::CraftTilt(const GameObject& object, const engine::SpriteRenderer& renderer) {
    const auto* body = object.GetComponent<engine::Rigidbody>();
    if (body == nullptr || body->gravityScale == 0.0f || ArtKindOf(renderer.sprite) != ArtKind::Craft) return 0.0;
    // Nose up while rising, down while falling; SDL turns clockwise, so nose up is negative.
    return -static_cast<double>(std::clamp(body->velocity.y * kTiltPerSpeed, -kMostNoseDown, kMostNoseUp));
}

void ScenePainter::NoteCraft(const GameObject& object, const engine::SpriteRenderer& renderer, engine::Vector2 centre) {
    if (object.GetComponent<engine::Rigidbody>() == nullptr || ArtKindOf(renderer.sprite) != ArtKind::Craft) return;
    const bool dead = NameHas(renderer.sprite, "_dead");
    // The crash starts when the sprite turns to its dead picture or another craft appears dead.
    // Further frames of the same dead craft leave time and point alone, and a living picture arms
    // it again.
    if (dead && (crash_.craft != &object || !crash_.dead)) {
        crash_.at = now_;
        crash_.point = centre;
    }
    crash_.craft = &object;
    crash_.dead = dead;
}

engine::Vector2 ScenePainter::Shake() const {
    const double t = now_ - crash_.at;
    if (crash_.at < 0.0 || t > kShakeSeconds) return {};
    const float fade = static_cast<float>(1.0 - t / kShakeSeconds);
    const float amount = kShakeCanvasPixels * view_.Scale() * fade;
    // The strength fades in a straight line, from 14 canvas pixels to 7 at 0.175 s and 0 at 0.35
    // s. The different rates for x and y keep the path from being a plain circle.
    return {amount * static_cast<float>(std::sin(t * 70.0)), amount * static_cast<float>(std::cos(t * 53.0))};
}

// Pieces flying out of the crash and fading, orange to yellow.
void ScenePainter::DrawBurst() {
    const double t = now_ - crash_.at;
    if (crash_.at < 0.0 || t > kBurstSeconds) return;
    const float k = static_cast<float>(t / kBurstSeconds);
    // The square root makes the pieces start fast and slow down: after a quarter of the time they
    // are half way out, at 80 canvas pixels, and their side has shrunk from 16 to 12.
    const float reach = 160.0f * view_.Scale() * std::sqrt(k);
    const float side = std::max(2.0f, 16.0f * view_.Scale() * (1.0f - k));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (int i = 0; i < kBurstPieces; ++i) {
        // Angle, distance and colour derive from the index alone, so each piece keeps its course
        // from frame to frame without stored state. The distance factor runs from 0.7 to 1.0.
        const float turn = 6.2831853f * static_cast<float>(i) / kBurstPieces + 0.3f * static_cast<float>(i % 3);
        const float distance = reach * (0.7f + 0.3f * static_cast<float>((i * 7) % 5) / 4.0f);
        const SDL_FRect piece{crash_.point.x + std::cos(turn) * distance - side / 2,
                              crash_.point.y + std::sin(turn) * distance - side / 2, side, side};
        SDL_SetRenderDrawColor(renderer_, 255, static_cast<Uint8>(120 + (i % 4) * 35), 40, Byte(1.0f - k));
        SDL_RenderFillRectF(renderer_, &piece);
    }
}

// The control on top under the held pointer that a press would reach; screen-wide backdrops that only
// catch presses do not count.
const GameObject* ScenePainter::PressedControl(const engine::Scene& scene) const {
    if (!held_) return nullptr;
    const GameObject* top = nullptr;
    for (const GameObject* object : screen_) {
        const auto* button = object->GetComponent<engine::Button>();
        const auto* layout = object->GetComponent<engine::RectLayout>();
        if (button == nullptr || !button->Enabled() || !button->interactable || layout == nullptr) continue;
        if (layout->RectSize().x >= 0.9f * static_cast<float>(scene.ScreenInfo().width)) continue;
        // No early exit: a later hit replaces an earlier one, because later objects are drawn on
        // top.
        if (layout->ShowsPoint(*held_)) top = object;
    }
    return top;
}

// The flight's score, a text named "Score" on the flight's screen, grows for a moment when it changes.
float ScenePainter::ScorePop(const GameObject& object) {
    const auto* text = object.GetComponent<engine::Text>();
    if (text == nullptr || object.Name() != "Score" || object.Parent() == nullptr || object.Parent()->Name() != "Game")
        return 1.0f;
    // scoreShown_ is one memory for the whole painter, so just one object may match the names
    // above. Two with different texts would restart each other's pop at every call.
    if (text->text != scoreShown_) {
        // The first sight of a score, or its reset to 0, is no point scored.
        if (!scoreShown_.empty() && text->text != "0") scoreChangedAt_ = now_;
        scoreShown_ = text->text;
    }
    const double t = now_ - scoreChangedAt_;
    if (scoreChangedAt_ < 0.0 || t > kPopSeconds) return 1.0f;
    // Jumps to 1.3 at once and shrinks back: 1.15 after 0.125 s.
    return 1.0f + kPop * static_cast<float>(1.0 - t / kPopSeconds);
}

void ScenePainter::DrawScreenObject(const GameObject& object, bool backdropsOnly) {
    const Look look = LookOf(object);
    if (!look.shown || look.alpha <= 0.0f) return;
    // Not checked for null, because Paint puts only objects with a layout into screen_.
    const auto* layout = object.GetComponent<engine::RectLayout>();
    const engine::Rect r = view_.CanvasRectToWindow(layout->ScreenRect());
    // Each rectangle scales about its own centre, so the children of a held control shrink in
    // place and do not move towards its middle.
    const SDL_FRect rect = Scaled({r.x, r.y, r.width, r.height}, look.scale);
    // Rows of a scroll view are drawn only inside its view.
    const std::optional<SDL_Rect> clip = ScrollClip(object);
    if (clip) {
        // The extra pixel makes up for the dropped fractions of x and y, so a row that barely
        // touches the view is not skipped.
        const SDL_Rect area{static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(std::ceil(rect.w)) + 1,
                            static_cast<int>(std::ceil(rect.h)) + 1};
        if (!SDL_HasIntersection(&*clip, &area)) return;
        SDL_RenderSetClipRect(renderer_, &*clip);
    }
    DrawScreenParts(object, rect, look, backdropsOnly);
    // Without this, the objects that follow would be cut to this scroll view.
    if (clip) SDL_RenderSetClipRect(renderer_, &clip_);
}

void ScenePainter::DrawScreenParts(const GameObject& object, const SDL_FRect& rect, const Look& look, bool backdropsOnly) {
    const auto* button = object.GetComponent<engine::Button>();
    // A disabled Button component does not dim anything; the look is for one that is enabled but
    // not interactable.
    const bool dimmed = button != nullptr && button->Enabled() && !button->interactable;

    bool hasImage = false;
    for (const engine::Image* image : object.GetComponents<engine::Image>()) {
        if (!image->Enabled()) continue;
        // Set even for a picture that belongs to the other pass, so a button with a backdrop
        // picture gets no plate.
        hasImage = true;
        if (IsBackdrop(object, *image) == backdropsOnly) DrawImage(*image, rect, dimmed, look.alpha);
    }
    // Plate and text belong to the second pass; without this return they would be drawn twice.
    if (backdropsOnly) return;
    if (button != nullptr && button->Enabled() && !hasImage) {
        // A control needs something to see and aim at even when the layout gives it no picture.
        if (SDL_Texture* plate = sprites_.ButtonPlate()) {
            const float k = dimmed ? kDimColour : 1.0f;
            Tint(plate, k, k, k, Byte((dimmed ? kDimAlpha : 1.0f) * look.alpha), true);
            SDL_RenderCopyF(renderer_, plate, nullptr, &rect);
            ++drawn_;
        }
    }
    DrawText(object, rect, dimmed, look.alpha, look.scale);
}

void ScenePainter::DrawImage(const engine::Image& image, const SDL_FRect& area, bool dimmed, float fade) {
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    const float k = dimmed ? kDimColour : 1.0f;
    const float alpha = image.colour.a * (dimmed ? kDimAlpha : 1.0f) * fade;
    SDL_FRect rect = area;
    if (!image.sprite.empty() && KeepsAspect(ArtKindOf(image.sprite))) {
        // Icons keep their shape, centred in a rectangle of another shape.
        SDL_Texture* texture = sprites_.Get(image.sprite);
        // The 1 by 1 default keeps the division below defined when there is no texture.
        int tw = 1, th = 1;
        if (texture != nullptr) SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        // The smaller ratio fits both sides: a 100 by 50 picture in a 200 by 200 area becomes 200
        // by 100, moved down by 50.
        const float k2 = std::min(area.w / static_cast<float>(tw), area.h / static_cast<float>(th));
        const float w = static_cast<float>(tw) * k2, h = static_cast<float>(th) * k2;
        rect = {area.x + (area.w - w) * 0.5f, area.y + (area.h - h) * 0.5f, w, h};
    }
    if (fill <= 0.0f || alpha <= 0.0f || rect.w <= 0.0f || rect.h <= 0.0f) return;
    // Filled from the left edge, like a progress bar.
    const SDL_FRect dst{rect.x, rect.y, rect.w * fill, rect.h};
    if (image.sprite.empty()) {
        SDL_SetRenderDrawColor(renderer_, Byte(image.colour.r * k), Byte(image.colour.g * k), Byte(image.colour.b * k),
                               Byte(alpha));
        SDL_RenderFillRectF(renderer_, &dst);
        ++drawn_;
        return;
    }
    SDL_Texture* texture = sprites_.Get(image.sprite);
    if (texture == nullptr) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // The source is cut by the same fraction as the target, so a partial fill uncovers the picture
    // instead of squeezing it: 100 wide at 0.3 uses 30 columns. At least one column remains for
    // tiny fills.
    const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(static_cast<float>(tw) * fill))), th};
    const float r = image.colour.r * k, g = image.colour.g * k, b = image.colour.b * k;
    const bool blend = Byte(alpha) < 255 || !sprites_.IsOpaque(texture);
    const bool plain = !blend && Byte(r) == 255 && Byte(g) == 255 && Byte(b) == 255;
    // Where the renderer puts the copy: it drops the fractions.
    const SDL_Rect onto{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
    const SDL_Rect* part = &src;
    if (SDL_Texture* scaled = prescaled_.Get({texture, sprites_.Pixels(texture), src, onto, clip_, false, plain})) {
        texture = scaled;
        // The replacement was requested for src alone, so it is copied whole; cutting it again
        // would show the wrong part.
        part = nullptr;
    }
    Tint(texture, r, g, b, Byte(alpha), blend);
    SDL_RenderCopyF(renderer_, texture, part, &dst);
    ++drawn_;
}

void ScenePainter::DrawText(const GameObject& object, const SDL_FRect& rect, bool dimmed, float fade, float animScale) {
    for (const engine::Text* text : object.GetComponents<engine::Text>()) {
        if (!text->Enabled() || text->text.empty()) continue;
        // The font size is in canvas pixels and grows with the element's scale, like the layout.
        const float scale = std::fabs(object.LossyScale().y);
        // Font size 40 at element scale 1 and view scale 0.5 gives 20 pixels. The animation scale
        // is left out here and applied to the finished picture.
        const int pixels = static_cast<int>(std::lround(static_cast<float>(text->fontSize) * scale * view_.Scale()));
        if (pixels < 2) continue;
        // Animations scale the drawn picture, not the font, so the laid-out text stays the same.
        const int wrap = std::max(0, static_cast<int>(rect.w / animScale));
        // A soft shadow keeps light text readable on light pictures.
        const TextTextures::Tint shade{0, 0, 0, Byte((dimmed ? 0.35f : 0.6f) * fade)};
        const TextColour c = ColourOfPreset(text->colourPreset);
        const float k = dimmed ? kDimColour : 1.0f;
        // Dimmed text keeps alpha 0.75 against 0.55 for pictures, so it stays easier to read.
        const TextTextures::Tint colour{Byte(c.r / 255.0f * k), Byte(c.g / 255.0f * k), Byte(c.b / 255.0f * k),
                                        Byte((dimmed ? kDimAlpha + 0.2f : 1.0f) * fade)};
        // The tint is part of the request, so shadow and text are fetched as two entries, and the
        // text is skipped unless both have a texture.
        const auto shadow = texts_.Get(text->text, pixels, wrap, shade);
        const auto entry = texts_.Get(text->text, pixels, wrap, colour);
        if (entry.texture == nullptr || shadow.texture == nullptr) continue;
        const float w = static_cast<float>(entry.width) * animScale, h = static_cast<float>(entry.height) * animScale;
        const SDL_FRect dst{rect.x + (rect.w - w) * 0.5f, rect.y + (rect.h - h) * 0.5f, w, h};
        // The shadow's distance grows with the font, 2 pixels at size 36, and is never less than
        // 1.
        const float offset = std::max(1.0f, static_cast<float>(pixels) / 18.0f);
        const SDL_FRect under{dst.x + offset, dst.y + offset, dst.w, dst.h};
        // The shadow goes first so that the text covers it.
        SDL_RenderCopyF(renderer_, shadow.texture, nullptr, &under);
        SDL_RenderCopyF(renderer_, entry.texture, nullptr, &dst);
        ++drawn_;
    }
}

}  // namespace vortello::desktop
