/*
 * Builds rankings, approvals and owner rights in a real document store and reads back what the
 * league screen makes of them. A test fills the store first with Populate, Approve or MakeOwner
 * and then calls Open, because the screen loads its season when it opens. Those writes pass
 * through Write, which runs frames until the store has answered. Rows() reduces row objects and
 * scroll-following tables to the same ShownRow, so tests compare both alike. The seasons and
 * prizes are set on game-wide objects, so a test may change them after construction.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cloud/league.h"
#include "cloud_world.h"
#include "engine/image.h"
#include "engine/rect_layout.h"
#include "engine/text.h"
#include "progress/cloud_game_variables.h"
#include "progress/configuration.h"

namespace vortello::testing {

// What one line of the league list shows.
struct ShownRow {
    // "#12" for a player. The gap marker and the line of an empty season put their text in the
    // same label, so they appear here too.
    std::string place;
    std::string name;
    std::string points;
    std::string prize;  // "" or the amount with " gems" / " coins" / the currency
    bool notApproved = false;
    // The sprite of the row; "" if a row object has no image.
    std::string background;
};

// The whole game on its real store, signed in and loaded, with seasons "All" and "Spring" (season 1,
// running) and the league screen ready to open. Rankings are made of players "P1", "P2", ... whose
// place is their number; the world's own player can take any place.
class LeagueWorld {
public:
    // The own player's id, which approvals and owner rights go by. Id(place) does not name this
    // player, whatever place it takes.
    static constexpr const char* kPlayer = "g100";
    static constexpr const char* kScreen = "Menu/LeagueMenu";

    LeagueWorld() {
        // Comes first, since the season variables are set over the loaded game and OwnDocument()
        // needs the record's id.
        cloud.world.UntilRecordLoaded();
        CloudGameVariables& variables = *CloudGameVariables::instance;
        // The index is the season's number throughout: 0 is "All", 1 "Spring", 2 "Summer". The
        // dates and prize tables below need an entry for each in the same order.
        variables.sezonName = {"All", "Spring", "Summer"};
        const auto day = [](int month, int d) { return MakeLocalTime(2026, month, d, 0); };
        variables.startDates = {day(1, 1), day(5, 1), day(7, 1)};
        variables.endDates = {day(1, 1), day(6, 30), day(8, 31)};
        variables.currentSezon = 1;
        // Coin and gem prizes unless a test gives the season money prizes.
        variables.currency.clear();
        variables.currencyConversion.clear();
        Configuration::leaguePrices() = {Configuration::leagePrices, Configuration::leagePrices,
                                         Configuration::leagePrices};
        // Drops the lines logged during start-up, so that a test finds those of its own actions.
        cloud.world.TakeLogs();
    }
    // The prize tables are static and would outlast this world, so they are emptied for the next
    // one.
    ~LeagueWorld() { Configuration::leaguePrices().clear(); }

    League& TheLeague() { return *League::instance; }
    std::string OwnDocument() { return CloudVariables::instance->documentId; }
    std::string Id(int place) const { return "p" + std::to_string(place); }

    // Many writes started at once, then frames until every one has answered.
    void Write(const std::vector<std::function<void(DocumentDatabase&, std::function<void()>)>>& writes) {
        // Counts answers, whether they report success or failure; the callers' callbacks call
        // done() in either case.
        std::size_t answered = 0;
        for (const auto& write : writes) write(*cloud.world.Service().database, [&answered] { ++answered; });
        // Stops as soon as all have answered and gives up after 20 frames, which the check below
        // then reports.
        for (int i = 0; i < 20 && answered < writes.size(); ++i) cloud.world.Frame();
        ASSERT_EQ(answered, writes.size());
    }

    // `players` places in `season`; place `own` (0: none) is the world's player. A player made for
    // one season keeps its record for the next.
    void Populate(int season, int players, int own = 0) {
        // Indexed by place with slot 0 unused, hence one more than the players. It never shrinks,
        // so a smaller season keeps the records of a larger one.
        if (documents.size() < static_cast<std::size_t>(players) + 1)
            documents.resize(static_cast<std::size_t>(players) + 1);
        std::vector<std::function<void(DocumentDatabase&, std::function<void()>)>> users;
        for (int place = 1; place <= players; ++place) {
            if (place == own) {
                // The entry stays for later calls: after Populate(1, 50, 3), a Populate(0, 5)
                // gives place 3 to the world's player again.
                documents[place] = OwnDocument();
                continue;
            }
            if (!documents[place].empty()) continue;
            // The place is captured by value because the write runs after the loop has moved on.
            users.push_back([this, place](DocumentDatabase& db, std::function<void()> done) {
                const DocumentFields fields{{"android", Id(place)},
                                            {"ios", std::string()},
                                            {"user", "P" + std::to_string(place)},
                                            {"save", std::string("S")}};
                db.Add("users", fields, [this, place, done](Result<std::string> added) {
                    if (added.Ok()) documents[place] = added.Value();
                    done();
                });
            });
        }
        // Has to finish before the scores are built, as each score refers to a record id that the
        // callbacks above put into documents.
        Write(users);
        std::vector<std::function<void(DocumentDatabase&, std::function<void()>)>> scores;
        for (int place = 1; place <= players; ++place) {
            scores.push_back([this, season, place](DocumentDatabase& db, std::function<void()> done) {
                const DocumentFields fields{{"user", documents[place]},
                                            {"score", std::int32_t{10000 - place}},
                                            {"date", MakeLocalTime(2026, 5, 20, 12)}};
                db.Add("scores" + std::to_string(season), fields, [done](Result<std::string>) { done(); });
            });
        }
        Write(scores);
    }
    void Approve(int season, const std::vector<std::string>& ids) {
        std::vector<std::function<void(DocumentDatabase&, std::function<void()>)>> writes;
        for (const std::string& id : ids) {
            writes.push_back([season, id](DocumentDatabase& db, std::function<void()> done) {
                // The document's id is the approval itself. The id "final" is written the same way
                // and marks the season's result as final.
                db.Set({"agreements" + std::to_string(season), id},
                       {{"date", std::string("01.05.2026 00:00:00")}}, [done](Status) { done(); });
            });
        }
        Write(writes);
    }
    void MakeOwner() {
        Write({[](DocumentDatabase& db, std::function<void()> done) {
            db.Set({"admin_android", kPlayer}, {}, [done](Status) { done(); });
        }});
        // Follows the write, since the check reads the entry just made. Its answer takes frames,
        // so the wait asks for the rights being ready as well as granted.
        cloud.Firebase().CheckAdminRights(kPlayer);
        cloud.world.FramesUntil([] { return User::instance->isRightsReady && User::instance->isAdmin; }, 30);
        ASSERT_TRUE(User::instance->IsAppOwner());
    }

    // Opens the screen on the running season and waits for its rows.
    void Open() {
        cloud.world.Object(kScreen)->SetActive(true);
        UntilShown();
    }
    void ChangeSezon(const std::string& name) {
        for (engine::GameObject* row : TheLeague().sezonParentObject->Children()) {
            auto* label = row->FindChild("SezonText")->GetComponent<engine::Text>();
            // Inactive rows are passed over even if their label matches. If no row has the name,
            // the season shown stays as it is.
            if (row->ActiveSelf() && label->text == name) {
                TheLeague().ChangeSezon(*row);
                break;
            }
        }
        UntilShown();
    }
    void UntilShown() {
        // One frame first, so that a load just asked for can show its loading sign; without it the
        // wait might end before the load began.
        cloud.world.Frame();
        EXPECT_TRUE(cloud.world.FramesUntil([this] { return !TheLeague().loadingObject->ActiveSelf(); }, 60));
    }

    // The list's lines, top to bottom.
    std::vector<engine::GameObject*> RowObjects() {
        std::vector<engine::GameObject*> rows;
        for (engine::GameObject* row : TheLeague().leagueParentObject->Children()) {
            // A destroyed row can remain among the children until the frame ends, so it is left
            // out here.
            if (row->ActiveSelf() && !row->IsDestroyed()) rows.push_back(row);
        }
        // Sorted by height, because the order of the children need not be that of the places. The
        // y values grow upwards, so the greater one comes first.
        std::stable_sort(rows.begin(), rows.end(), [](engine::GameObject* a, engine::GameObject* b) {
            return a->GetComponent<engine::RectLayout>()->anchoredPosition.y >
                   b->GetComponent<engine::RectLayout>()->anchoredPosition.y;
        });
        return rows;
    }
    // The list's lines, top to bottom; of a list whose rows follow the scrolling, every line, on
    // screen or not, read through the table.
    std::vector<ShownRow> Rows() {
        std::vector<ShownRow> shown;
        if (TheLeague().RowsFollowScrolling()) {
            for (int slot = 0; slot < TheLeague().ShownSlots(); ++slot) shown.push_back(Shown(TheLeague().LookOf(slot)));
            return shown;
        }
        for (engine::GameObject* row : RowObjects()) {
            const auto text = [row](const char* name) {
                // A missing or inactive label reads as "", which is how a prize label that is
                // switched off drops out below.
                engine::GameObject* child = row->FindChild(name);
                return child != nullptr && child->ActiveSelf() ? child->GetComponent<engine::Text>()->text
                                                               : "";
            };
            // The money text names its currency itself, while gem and coin labels hold the bare
            // amount: "1000" in the gem label becomes "1000 gems".
            std::string prize = text("PriceEuroText");
            if (!text("PriceGemText").empty()) prize = text("PriceGemText") + " gems";
            if (!text("PriceCoinText").empty()) prize = text("PriceCoinText") + " coins";
            const engine::GameObject* info = row->FindChild("Info");
            const auto* image = row->GetComponent<engine::Image>();
            shown.push_back({text("PlaceText"), text("NameText"), text("PointsText"), prize,
                             info != nullptr && info->ActiveSelf(), image != nullptr ? image->sprite : ""});
        }
        return shown;
    }
    // Adds the same units as Rows() does for objects. An empty background in the look stands for
    // the template's sprite.
    ShownRow Shown(const League::RowLook& look) {
        std::string prize = look.prize;
        if (look.prizeLabel == "PriceGemText") prize += " gems";
        if (look.prizeLabel == "PriceCoinText") prize += " coins";
        const std::string template_ = TheLeague().leagueObject->GetComponent<engine::Image>()->sprite;
        return {look.place, look.name, look.points, prize, look.notApproved,
                look.background.empty() ? template_ : look.background};
    }
    std::vector<std::string> Places() {
        std::vector<std::string> places;
        for (const ShownRow& row : Rows()) places.push_back(row.place);
        return places;
    }
    // Slots of the loaded table and not lines of the list; an empty slot gives 0, which is no
    // valid place.
    std::vector<int> TablePositions() {
        std::vector<int> positions;
        for (const auto& row : TheLeague().scoresObj->scoresTable)
            positions.push_back(row ? row->position : 0);
        return positions;
    }

    CloudWorld cloud{{.player = {.id = kPlayer, .name = "Zoe"}}};
    std::vector<std::string> documents;  // of the players by place
};

// "#from" to "#to".
inline std::vector<std::string> PlaceRange(int from, int to) {
    // Both ends are included, and a `from` above `to` gives an empty list.
    std::vector<std::string> places;
    for (int place = from; place <= to; ++place) places.push_back("#" + std::to_string(place));
    return places;
}

inline std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    // Keeps the order of the parts: {"#1", "#2"} and {". . .", "#9"} become four lines in that
    // sequence.
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace vortello::testing
