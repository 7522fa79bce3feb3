/*
 * Checks the look-up of players by id: a table is built from user documents, and a found player
 * yields two ready texts, one written into a ranking entry and one logged. One test pins the exact
 * texts and the missing ids, the other the look-up among thousands of ids.
 */
#include "cloud/ranking_players.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vortello {
namespace {

Document Player(std::string id, DocumentFields fields) {
    return {std::move(id), std::move(fields)};
}

// Holds its own copies of both texts, so a result can still be compared once the table it came
// from is gone.
struct Found {
    std::string written;
    std::string logged;
    bool operator==(const Found&) const = default;
};

std::optional<Found> Look(const RankingPlayers& players, std::string_view id) {
    const auto player = players.Find(id);
    if (!player) return std::nullopt;
    return Found{std::string(player->written), std::string(player->logged)};
}

TEST(RankingPlayersTest, APlayerIsFoundByIdWithTheTextsOfItsEntryAndItsLogLine) {
    // In u2 the name holds a comma and a bar, the marks that part texts and entries, so each is
    // expected behind a backslash.
    const RankingPlayers players({
        Player("u1", {{"android", "g1"}, {"user", "Zoe"}}),
        Player("u2", {{"ios", "G:7"}, {"user", "Max, the 2nd|"}}),
        Player("u3", {{"android", std::int32_t{5}}, {"ios", true}}),
        Player("u1", {{"android", "later"}, {"user", "Copy"}}),
    });
    struct Case {
        const char* id;
        std::optional<Found> found;
    };
    const Case cases[] = {
        {"u1", Found{"g1,,Zoe", "g1 "}},                  // the first record of an id wins
        {"u2", Found{",G:7,Max\\, the 2nd\\|", " G:7"}},  // the name cannot shift the texts after it
        {"u3", Found{"5,True,", "5 True"}},               // values that are not texts, as texts
        {"u4", std::nullopt},
        {"", std::nullopt},
        {"u", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Look(players, c.id), c.found) << c.id;
}

// Enough players that ids share slots and probe runs wrap round the table's end.
TEST(RankingPlayersTest, EveryOneOfManyPlayersIsFoundAndNoOtherId) {
    std::vector<Document> users;
    for (int i = 0; i < 5000; ++i)
        users.push_back(Player("p" + std::to_string(i), {{"user", "n" + std::to_string(i)}}));
    const RankingPlayers players(users);
    for (int i = 0; i < 5000; ++i) {
        const auto found = Look(players, "p" + std::to_string(i));
        ASSERT_TRUE(found.has_value()) << i;
        EXPECT_EQ(found->written, ",,n" + std::to_string(i));
    }
    // These ids have the same form and length as stored ones, such as p5000 beside p4999, so a
    // match on less than the whole id would show.
    for (int i = 5000; i < 10000; ++i) EXPECT_FALSE(Look(players, "p" + std::to_string(i)).has_value()) << i;
    EXPECT_FALSE(Look(RankingPlayers({}), "p0").has_value());
}

}  // namespace
}  // namespace vortello
