#pragma once

#include <string>

#include "engine/shared_instance.h"

namespace vortello {

// Where the logic asks for the player's record to be saved or loaded. The session's save trip
// answers; the layers below reach it here, and find none until the session has woken.
class ProgressSaves : public engine::SharedInstance<ProgressSaves> {
public:
    virtual ~ProgressSaves() = default;

    // Reads the stored record, keeps the grants made to it from outside, and writes the progress
    // over it; a player without a record gets one.
    virtual void SaveProgress() = 0;
    // The same, unless the last load of the player's record failed: what is in memory then is not
    // the player's progress.
    virtual void SaveLoadedProgress() = 0;
    // Writes the progress as the player's record at once, without reading the stored one first: the
    // new player's first record.
    virtual void WriteProgress() = 0;
    // Loads the player's own record and applies it.
    virtual void LoadProgress() = 0;
    // Whose progress it is: the signed-in player's id, "" without one.
    virtual std::string PlayerId() const = 0;
};

}  // namespace vortello
