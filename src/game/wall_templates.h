#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "game/game_parts.h"

namespace vortello::game {

// The look and touch areas of every wall skin of the catalogue (shop category 2).
struct WallSkinLook {
    static constexpr int kPictures = 3;
    // Every picture of a skin is one world unit square, the spacing of a group's blocks.
    static constexpr engine::Vector2 kPictureSize{1.0f, 1.0f};
    // The solid outline sits a little inside the picture so that the blocks of a group, one unit
    // apart, do not touch each other.
    // The outline is an octagon inside a circle of this radius: blocks stand 1 unit apart, so a
    // spinning block never brushes its neighbours (which would speed them up).
    static constexpr float kOutlineRadius = 0.49f;
    // The score area trails the block and spans the view's height from any group height, so a craft
    // passing anywhere in the group's column enters it once it is past the block.
    static constexpr engine::Vector2 kTriggerOffset{0.6f, 0.0f};
    static constexpr engine::Vector2 kTriggerSize{0.2f, 20.0f};
};

std::vector<std::string> WallSkinPictures(const std::string& folder, const std::string& id);

// One inactive wall-block template per wall skin, named after the skin's id, under
// "Game/Templates/Walls", and the inactive gem template under "Game/Templates"; both handed to the
// wall generator together with the gem's sound.
void BuildWallTemplates(GameParts& parts, WallManager& walls);

}  // namespace vortello::game
