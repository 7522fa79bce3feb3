/*
 * Turns a preset name into a colour by exact, case-sensitive match, testing two names on their own
 * and then searching a constant table from front to back.
 */
#include "colour_presets.h"

#include <array>
#include <utility>

namespace vortello::desktop {

TextColour ColourOfPreset(std::string_view preset) {
    // The size is written out, so adding a row means raising it; one row too many does not
    // compile.
    static constexpr std::array<std::pair<std::string_view, TextColour>, 17> presets{{
        {"normal", {255, 255, 255}},
        {"gold", {255, 204, 51}},
        {"gradientGold", {255, 204, 51}},
        {"silver", {200, 208, 220}},
        {"gradientSilver", {200, 208, 220}},
        {"bronze", {214, 134, 62}},
        {"gradientBronze", {214, 134, 62}},
        {"missionCompleted", {90, 220, 100}},
        {"missionInProgress", {255, 176, 64}},
        {"enabledGradient", {255, 226, 110}},
        {"enabledGemGradient", {130, 210, 255}},
        {"enabledMissionsGradient", {255, 226, 110}},
        {"leagueEnabledGradient", {255, 226, 110}},
        {"selectedGradient", {120, 235, 150}},
        {"disabledGradient", {140, 140, 140}},
        {"icyGradient", {170, 225, 255}},
        {"warningGradient", {255, 160, 40}},
    }};
    if (preset == "errorGradient") return {240, 70, 60};
    if (preset == "normalGradient") return {235, 235, 235};
    for (const auto& [name, colour] : presets)
        if (name == preset) return colour;
    // The member defaults of TextColour supply the white for a name that matched nothing.
    return {};
}

}  // namespace vortello::desktop
