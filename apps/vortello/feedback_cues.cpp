/*
 * Names the sounds of a frame by comparing its facts with those kept from the call before; a first
 * call has nothing to compare and mostly just stores them.
 */
#include "feedback_cues.h"

namespace vortello::desktop {

std::vector<std::string> FeedbackCues::Cues(const ScreenFacts& facts, int controlPresses) {
    std::vector<std::string> cues;
    // NewBest comes first so that && cannot skip it: best_ gets every frame's facts, panel or not.
    const bool newBest = best_.NewBest(facts) && facts.endPanel.has_value();
    if (last_) {
        const ScreenFacts& was = *last_;
        if (controlPresses > presses_) cues.emplace_back("Sounds/Button");
        if (facts.flight && !facts.crashed && facts.lastFlap != was.lastFlap) cues.emplace_back("Sounds/Flap");
        // A hold's first tap moves nothing, so it is heard.
        if (facts.hold != ScreenFacts::Hold::None && facts.confirmed && !was.confirmed) cues.emplace_back("Sounds/Button");
        if (facts.crashed && !was.crashed) cues.emplace_back("Sounds/Crash");
        if (facts.coins < was.coins || facts.gems < was.gems) cues.emplace_back("Sounds/Purchase");
        // A flight's coins have the game's own point sound.
        if (!facts.flight && (facts.coins > was.coins || facts.gems > was.gems)) cues.emplace_back("Sounds/Coin");
    }
    if (newBest && !bestCalled_) cues.emplace_back("Sounds/NewBest");
    // Following newBest both ways, this sounds it once per panel and is ready for the next.
    bestCalled_ = newBest;
    presses_ = controlPresses;
    last_ = facts;
    return cues;
}

}  // namespace vortello::desktop
