#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/document_database.h"

namespace vortello::cloudtool {

// Load data: players as the game would have stored them, with a best score in the world ranking
// ("scores0") and in each season ("scores1" to "scoresK"). Scores spread like a game's (most players
// low, a long tail of good ones); each season has its own stretch of the year before kGeneratedUntil,
// and the world score is the player's best with its date. The same seed gives the same players, ids
// included, on any machine with the same standard library maths.
class PlayerGenerator {
public:
    PlayerGenerator(std::uint64_t seed, int seasons);

    // The next player's "users" document and its score documents, as writes.
    void AppendNext(std::vector<DocumentWrite>& writes);
    int WritesPerPlayer() const { return seasons_ + 2; }

private:
    struct Best {
        std::int32_t score;
        Timestamp date;
    };

    std::string Id();
    std::string PlayerId();
    std::string Name();
    double Uniform();
    double Normal();
    Timestamp DateIn(int stretch);
    Best SeasonBest(double skill, int stretch);
    DocumentFields UserFields(const std::string& name, Timestamp lastSave);

    // The same numbers with every standard library, unlike its distributions, which are done by hand here.
    std::mt19937_64 random_;
    int seasons_;
};

}  // namespace vortello::cloudtool
