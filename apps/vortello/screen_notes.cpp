/*
 * Turns the facts of a frame into a list of short texts and icons placed in canvas units, then
 * draws that list over the painted scene. Notes decides what is said and where; PaintNotes scales
 * it to the output with the painter's current view and textures, so the scene is painted first.
 * RewardWatch remembers the previous facts to notice new rewards, which makes Notes a call for
 * once a frame.
 */
#include "screen_notes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "scene_painter.h"

namespace vortello::desktop {

namespace {

constexpr TextTextures::Tint kWhite{255, 255, 255, 255};
constexpr TextTextures::Tint kGold{255, 214, 64, 255};

// The middle of the game's 1920x1080 canvas.
constexpr engine::Vector2 kMiddle{960.0f, 540.0f};

engine::Vector2 Centre(const engine::Rect& r) { return {r.x + r.width / 2.0f, r.y + r.height / 2.0f}; }

// Any hold other than Paused gets the "fly on" wording; Notes calls this only when there is a
// hold.
std::string HoldLine(ScreenFacts::Hold hold, bool confirmed) {
    // The first tap of a hold only confirms it; the second goes on.
    if (hold == ScreenFacts::Hold::Paused) return confirmed ? "Tap once more to resume" : "Tap twice to resume";
    return confirmed ? "Tap once more to fly on" : "Tap twice to fly on";
}

}  // namespace

// Canvas y grows upwards. For a 1920x1080 home at the origin, coins land at (830, 670) and gems at
// (1090, 670).
engine::Vector2 HomeCounter(const engine::Rect& home, bool gems) {
    // Under the player's name, where the title leaves room.
    return {Centre(home).x + (gems ? 130.0f : -130.0f), home.yMax() - 410.0f};
}

// Compares the facts with those of the previous call. The first call only records, so rewards
// already held at the start are not announced. If several missions are new at once, the last one
// in the list is kept.
void RewardWatch::See(const ScreenFacts& facts) {
    if (seen_) {
        for (const std::string& name : facts.caughtMissions)
            if (std::find(caught_.begin(), caught_.end(), name) == caught_.end()) {
                mission_ = name;
                missionAt_ = facts.now;
            }
        // A premium that ends leaves an empty text, which is recorded below but not announced.
        if (!facts.premiumUntil.empty() && facts.premiumUntil != premiumUntil_) {
            premium_ = facts.premiumUntil;
            premiumAt_ = facts.now;
        }
    }
    // Recorded after the comparisons; done earlier, nothing would ever look new.
    seen_ = true;
    caught_ = facts.caughtMissions;
    premiumUntil_ = facts.premiumUntil;
}

ScreenNotes::ScreenNotes(SDL_Renderer* renderer, ScenePainter& painter, Reader read)
    : renderer_(renderer), painter_(painter), read_(std::move(read)) {}

std::vector<ScreenNote> ScreenNotes::Notes(const ScreenFacts& facts) {
    // Both watchers are fed on each call, before any panel is tested, so they also follow the
    // frames in which their notes are not shown.
    const bool newBest = best_.NewBest(facts);
    rewards_.See(facts);
    std::vector<ScreenNote> notes;
    if (facts.home) {
        notes.push_back({std::to_string(facts.coins), HomeCounter(*facts.home, false), 48, false, "Graphics/Game/Coin"});
        notes.push_back({std::to_string(facts.gems), HomeCounter(*facts.home, true), 48, false, "Graphics/Game/Gem"});
    }
    if (facts.slowDownButton) {
        // On a badge where the power button has its uses.
        const engine::Vector2 corner = Centre(*facts.slowDownButton) + engine::Vector2{55.0f, -55.0f};
        notes.push_back({std::to_string(facts.slowDowns), corner, 40, false, "Graphics/Menu/Dot", true});
    }
    if (facts.endPanel) {
        const engine::Rect& panel = *facts.endPanel;
        const engine::Vector2 middle = Centre(panel);
        // Level with the place, in the panel's empty sides.
        const float y = panel.y + panel.height * 0.70f;
        // Sides are a share of the width: a panel 900 wide puts the columns 297 left and right of
        // its middle.
        const float side = panel.width * 0.33f;
        notes.push_back({"Score", {middle.x - side, y + 55.0f}, 44});
        notes.push_back({std::to_string(facts.score), {middle.x - side, y - 20.0f}, 90});
        notes.push_back({"Best", {middle.x + side, y + 55.0f}, 44});
        notes.push_back({std::to_string(facts.best), {middle.x + side, y - 20.0f}, 90});
        if (newBest) notes.push_back({"New best!", {middle.x + side, y - 100.0f}, 50, true});
    }
    // Both are needed: the hold picks the wording and the text's rect gives the place.
    if (facts.hold != ScreenFacts::Hold::None && facts.holdText) {
        const engine::Rect& text = *facts.holdText;
        notes.push_back({HoldLine(facts.hold, facts.confirmed), {Centre(text).x, text.y - 50.0f}, 50});
        // One mark per tap the hold wants; the first lights up as soon as it is taken.
        const float y = text.y - 120.0f;
        // The first mark is faint until the first tap is confirmed. The second stays faint, as the
        // tap it stands for ends the hold.
        notes.push_back({"", {Centre(text).x - 40.0f, y}, 40, false, "Graphics/Menu/Dot", true, !facts.confirmed});
        notes.push_back({"", {Centre(text).x + 40.0f, y}, 40, false, "Graphics/Menu/Dot", true, true});
    }
    if (facts.missionsPanel) {
        // What the rows' numbers are: the count so far in brackets, then the levels to reach.
        const engine::Rect& panel = *facts.missionsPanel;
        notes.push_back({"MISSIONS", {Centre(panel).x, panel.yMax() + 66.0f}, 36});
        notes.push_back({"(so far) and goals", {Centre(panel).x, panel.yMax() + 28.0f}, 28});
    }
    if (facts.flight) {
        const std::string mission = rewards_.Mission(facts.now);
        // Under the flight's mission badge, which sits 200 above the canvas's middle.
        if (!mission.empty()) notes.push_back({mission, kMiddle + engine::Vector2{0.0f, 105.0f}, 44, true});
    }
    // Outside the flight test, so this can come up over a menu too.
    const std::string premium = rewards_.Premium(facts.now);
    if (!premium.empty()) notes.push_back({"Premium until " + premium + "!", kMiddle, 56, true});
    return notes;
}

void ScreenNotes::Paint() { PaintNotes(renderer_, painter_, Notes(read_())); }

// Draws in list order, so a later note covers an earlier one where they overlap.
void PaintNotes(SDL_Renderer* renderer, ScenePainter& painter, const std::vector<ScreenNote>& notes) {
    const CanvasView& view = painter.View();
    for (const ScreenNote& note : notes) {
        // Size 48 at scale 0.5 gives 24 pixels; results under 8 are raised to 8.
        const int pixels = std::max(8, static_cast<int>(std::lround(static_cast<float>(note.size) * view.Scale())));
        const engine::Vector2 at = view.CanvasToWindow(note.centre);
        SDL_Texture* icon = note.icon.empty() ? nullptr : painter.Sprites().Get(note.icon);
        // A note without text is its icon alone, a square centred on the point; without a picture
        // it is skipped.
        if (note.text.empty()) {
            if (icon == nullptr) continue;
            const float side = static_cast<float>(pixels);
            const SDL_FRect place{at.x - side / 2.0f, at.y - side / 2.0f, side, side};
            SDL_SetTextureAlphaMod(icon, note.faint ? 80 : 255);
            SDL_RenderCopyF(renderer, icon, nullptr, &place);
            // The alpha stays on the texture, so it is put back; otherwise the next drawing of the
            // same picture would be faint too.
            SDL_SetTextureAlphaMod(icon, 255);
            continue;
        }
        const TextTextures::Entry entry = painter.Texts().Get(note.text, pixels, 0, note.gold ? kGold : kWhite);
        // Without a text texture there is no height to size the icon by, so the whole note is
        // skipped.
        if (entry.texture == nullptr) continue;
        const float w = static_cast<float>(entry.width), h = static_cast<float>(entry.height);
        const SDL_FRect rect{at.x - w / 2.0f, at.y - h / 2.0f, w, h};
        if (icon != nullptr) {
            // For text 40 high, an icon behind is 60 square and shares its centre; one beside it
            // is 40 square and starts 44 to the left, leaving a gap of 4.
            const float side = note.iconBehind ? h * 1.5f : h;
            const SDL_FRect place = note.iconBehind ? SDL_FRect{at.x - side / 2.0f, at.y - side / 2.0f, side, side}
                                                    : SDL_FRect{rect.x - h * 1.1f, rect.y, h, h};
            SDL_RenderCopyF(renderer, icon, nullptr, &place);
        }
        // Drawn after the icon, so the text stays readable on a badge.
        SDL_RenderCopyF(renderer, entry.texture, nullptr, &rect);
    }
}

}  // namespace vortello::desktop
