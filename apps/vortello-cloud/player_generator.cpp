/*
 * Turns the draws of one seeded engine into database writes for made-up players. AppendNext drives
 * the rest: it draws an id, a name and a skill, then one best per stretch of the year around that
 * skill, and derives the world score and the last save from those bests. The helpers share the
 * engine, so the order and number of draws are part of the output: one draw added or moved changes
 * the players that follow.
 */
#include "player_generator.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string_view>

namespace vortello::cloudtool {

namespace {

using namespace std::chrono;

// A fixed end, so the same seed gives the same dates whenever it runs.
constexpr local_days kGeneratedUntil{year(2026) / December / 1};
constexpr seconds kYear = days(365);
constexpr seconds kLastSaveAfterScore = days(7);
// Half the players reach this score in a season; the spread makes the long tail of good ones.
constexpr double kMedianScore = 40;
constexpr double kSkillSpread = 1.0;
constexpr double kSeasonSpread = 0.4;
constexpr double kHighestScore = 1'000'000;
constexpr int kNumberedNamesPercent = 30;

constexpr std::string_view kIdAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::array<std::string_view, 24> kSyllables = {
    "ka", "lo", "mi", "ra", "to", "ben", "sa", "vi", "no", "el", "da", "ri",
    "an", "jo", "ku", "ma", "te", "lu",  "zo", "fe", "ni", "or", "ta", "ly",
};

}  // namespace

PlayerGenerator::PlayerGenerator(std::uint64_t seed, int seasons) : random_(seed), seasons_(seasons) {}

double PlayerGenerator::Uniform() {
    // A double holds 53 significant bits, so the shifted draw converts exactly and the result
    // stops just short of 1.
    return static_cast<double>(random_() >> 11) * 0x1.0p-53;  // [0, 1), 53 random bits
}

double PlayerGenerator::Normal() {
    // Box-Muller: two uniform draws give one standard normal value. Taking 1 - Uniform() moves the
    // range to (0, 1], because the log of 0 would be minus infinity.
    const double radius = std::sqrt(-2.0 * std::log(1.0 - Uniform()));
    return radius * std::cos(2.0 * std::numbers::pi * Uniform());
}

std::string PlayerGenerator::Id() {
    std::string id(20, ' ');
    for (char& c : id) c = kIdAlphabet[random_() % kIdAlphabet.size()];
    return id;
}

// Like a games-service player id: a letter and nineteen digits.
std::string PlayerGenerator::PlayerId() {
    std::string id = "g";
    for (int i = 0; i < 19; ++i) id += static_cast<char>('0' + random_() % 10);
    return id;
}

std::string PlayerGenerator::Name() {
    std::string name;
    const std::uint64_t syllables = 2 + random_() % 2;
    for (std::uint64_t i = 0; i < syllables; ++i) name += kSyllables[random_() % kSyllables.size()];
    // The syllables start with lower-case ASCII letters, so this shift gives the capital: 'b'
    // becomes 'B'.
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    if (static_cast<int>(random_() % 100) < kNumberedNamesPercent)
        name += std::to_string(1 + random_() % 999);
    return name;
}

// Stretch 0 is the time outside the seasons, stretch k season k; together they make the year.
Timestamp PlayerGenerator::DateIn(int stretch) {
    // In whole seconds: 3 seasons give 31,536,000 / 4 = 7,884,000 s, or 91.25 days, per stretch.
    // The season count must not be negative.
    const seconds length = kYear / (seasons_ + 1);
    const Timestamp start = kGeneratedUntil - kYear + length * stretch;
    const auto offset = seconds(static_cast<std::int64_t>(Uniform() * static_cast<double>(length.count())));
    return start + offset;
}

PlayerGenerator::Best PlayerGenerator::SeasonBest(double skill, int stretch) {
    // Skill is the natural log of a typical score. With skill ln 40 and a normal draw of 1 this is
    // 40 * e^0.4 = 59.67, stored as 59.
    const double score = std::exp(skill + kSeasonSpread * Normal());
    return {static_cast<std::int32_t>(std::min(std::floor(score), kHighestScore)), DateIn(stretch)};
}

DocumentFields PlayerGenerator::UserFields(const std::string& name, Timestamp lastSave) {
    return {
        {"android", PlayerId()},
        {"ios", std::string()},
        {"facebook", std::string()},
        {"appleId", std::string()},
        {"user", name},
        {"save", std::string()},
        {"date", lastSave},
        {"unity", std::string()},
        {"firebaseToken", std::string()},
        {"refferedBy", std::string()},
    };
}

void PlayerGenerator::AppendNext(std::vector<DocumentWrite>& writes) {
    const std::string userId = Id();
    const std::string name = Name();
    const double skill = std::log(kMedianScore) + kSkillSpread * Normal();
    std::vector<Best> bests;
    for (int stretch = 0; stretch <= seasons_; ++stretch) bests.push_back(SeasonBest(skill, stretch));
    // Stretch 0 can win here although it gets no season document. On equal scores max_element
    // keeps the first, so the earliest stretch supplies the date.
    const Best world = *std::max_element(bests.begin(), bests.end(),
                                         [](const Best& a, const Best& b) { return a.score < b.score; });
    Timestamp lastSave = world.date;
    for (const Best& best : bests) lastSave = std::max(lastSave, best.date);
    // Adds up to a second short of seven days to the newest best, so no score is dated after the
    // save; the cap keeps the save from passing the fixed end.
    lastSave =
        std::min<Timestamp>(lastSave + seconds(random_() % kLastSaveAfterScore.count()), kGeneratedUntil);

    writes.push_back({DocumentWrite::Kind::Set, {"users", userId}, UserFields(name, lastSave)});
    auto score = [&](int season, const Best& best) {
        writes.push_back({DocumentWrite::Kind::Set,
                          {"scores" + std::to_string(season), Id()},
                          {{"user", userId}, {"score", best.score}, {"date", best.date}}});
    };
    score(0, world);
    for (int season = 1; season <= seasons_; ++season) score(season, bests[static_cast<std::size_t>(season)]);
}

}  // namespace vortello::cloudtool
