/*
 * Writes extra lines over the flight's screen. Paint reads the facts afresh, lets Notes turn them
 * into lines placed in canvas coordinates, and draws each one scaled to the window. Notes carries
 * one value between calls, bestAtStart_, which follows the best while the score is 0 and then
 * stays put for the rest of the flight.
 */
#include "flight_notes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "scene_painter.h"

namespace vortello::desktop {

namespace {

constexpr TextTextures::Tint kWhite{255, 255, 255, 255};
constexpr TextTextures::Tint kGold{255, 214, 64, 255};

engine::Vector2 Centre(const engine::Rect& r) { return {r.x + r.width / 2.0f, r.y + r.height / 2.0f}; }

std::string HoldLine(FlightFacts::Hold hold, bool confirmed) {
    // The first tap of a hold only confirms it; the second goes on.
    if (hold == FlightFacts::Hold::Paused) return confirmed ? "Tap once more to resume" : "Tap twice to resume";
    return confirmed ? "Tap once more to fly on" : "Tap twice to fly on";
}

}  // namespace

FlightNotes::FlightNotes(SDL_Renderer* renderer, ScenePainter& painter, Reader read)
    : renderer_(renderer), painter_(painter), read_(std::move(read)) {}

std::vector<FlightNote> FlightNotes::Notes(const FlightFacts& facts) {
    // A flight starts, and starts again after a restart, from no points; a continue keeps them.
    if (facts.score == 0) bestAtStart_ = facts.best;
    std::vector<FlightNote> notes;
    if (facts.endPanel) {
        const engine::Rect& panel = *facts.endPanel;
        const engine::Vector2 middle = Centre(panel);
        // Level with the place, in the panel's empty sides.
        const float y = panel.y + panel.height * 0.70f;
        // The two columns stand a third of the width either side of the middle: a panel at x 100,
        // 900 wide, puts them at 253 and 847.
        const float side = panel.width * 0.33f;
        notes.push_back({"Score", {middle.x - side, y + 55.0f}, 44});
        notes.push_back({std::to_string(facts.score), {middle.x - side, y - 20.0f}, 90});
        notes.push_back({"Best", {middle.x + side, y + 55.0f}, 44});
        notes.push_back({std::to_string(facts.best), {middle.x + side, y - 20.0f}, 90});
        // facts.best may already include this flight, so the score is held against the best at the
        // start: from 10, a flight of 12 shows the line though best is 12 too. Equalling the old
        // best does not.
        if (facts.score > bestAtStart_) notes.push_back({"New best!", {middle.x + side, y - 100.0f}, 50, true});
    }
    if (facts.hold != FlightFacts::Hold::None && facts.holdText) {
        const engine::Rect& text = *facts.holdText;
        notes.push_back({HoldLine(facts.hold, facts.confirmed), {Centre(text).x, text.y - 50.0f}, 50});
    }
    return notes;
}

void FlightNotes::Paint() {
    const CanvasView& view = painter_.View();
    for (const FlightNote& note : Notes(read_())) {
        // Size 44 at scale 0.5 gives 22 pixels; at 0.1 it would give 4, which the floor raises to
        // 8.
        const int pixels = std::max(8, static_cast<int>(std::lround(static_cast<float>(note.size) * view.Scale())));
        const TextTextures::Entry entry = painter_.Texts().Get(note.text, pixels, 0, note.gold ? kGold : kWhite);
        if (entry.texture == nullptr) continue;
        const engine::Vector2 at = view.CanvasToWindow(note.centre);
        // The note's point is its centre while SDL wants the top left corner, hence the half
        // sizes.
        const SDL_FRect rect{at.x - static_cast<float>(entry.width) / 2.0f, at.y - static_cast<float>(entry.height) / 2.0f,
                             static_cast<float>(entry.width), static_cast<float>(entry.height)};
        SDL_RenderCopyF(renderer_, entry.texture, nullptr, &rect);
    }
}

}  // namespace vortello::desktop
