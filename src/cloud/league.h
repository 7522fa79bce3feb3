#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/high_scores.h"
#include "cloud/league_table.h"
#include "documents/ranking_text.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/row_window.h"
#include "engine/shared_instance.h"
#include "engine/text.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class Button;
}  // namespace engine

// The league screen: the world ranking (season 0, "All") and each season of the remote game
// variables, chosen with the season picker. A player sees the first places, the own row and the
// last place; the game's owner sees every place and opens a panel on any row to send a present or
// record the season approval. Rows are copies of the designer's templates, laid out by InterfaceUI;
// the owner's table, a row for every player, has rows only where the list shows it, filled again
// as it scrolls.
//
// Nothing here waits: each ranking, record and approval is read or written on the main loop and
// answered there in a later frame.
class League : public engine::ComponentOf<League>, public engine::SharedInstance<League> {
public:
    // Names are shown with at most this many characters.
    static constexpr int kNameLength = 8;
    // The owner's confirmation numbers: six digits.
    static constexpr int kConfirmationMin = 123456;
    static constexpr int kConfirmationMax = 999999;

    explicit League(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "League"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void OnDestroy() override;

    void Initialize();
    // A season picker row was tapped; `button` is the row.
    void ChangeSezon(engine::GameObject& button);
    // Reloads the season named in the title.
    void RefreshSezon();
    // Shows or hides the season list: "SelectPanel" of the button's grandparent.
    void ShowSezons(engine::GameObject& button);
    void SetLastLeagueObject(engine::GameObject& row, int position, const std::vector<std::string>& data);

    // The owner panel. `button` is the ranking row, or a control inside its "SelectPanel".
    void ShowDetails(engine::GameObject& button);
    void SetSelectWindow(engine::GameObject& panel, int slot);
    void SaveData(engine::GameObject& button);
    void SaveAgreement(engine::GameObject& button);
    void DeleteAgreement(engine::GameObject& button);
    // A uniform whole number in [minValue, maxValue) from the strong random source; minValue when
    // the range is empty (the log says so).
    int GetSecureRandomInt(int minValue, int maxValue);

    // The first `length` - 3 characters, "..", and the last one, for names of `length` or more.
    static std::string ShortenName(const std::string& name, int length);

    // What the row of a slot of the shown table shows, whether or not a row object shows it now.
    struct RowLook {
        std::string place;
        std::string name;
        std::string points;
        std::string colour;      // a medal's colour preset, or "" for the template's
        std::string background;  // or "" for the template's
        bool own = false;
        bool notApproved = false;  // the "Info" mark is shown, and no prize
        std::string prizeLabel;    // "PriceEuroText", "PriceGemText", "PriceCoinText", or "" for none
        std::string prize;
    };
    RowLook LookOf(int slot) const;
    // The shown table's slots that have a row, from the top.
    int ShownSlots() const { return shownSlots_; }
    // Whether the table's rows are made only where the list shows them.
    bool RowsFollowScrolling() const { return rowWindow_.IsOpen(); }

    // Scene references, set by the designer.
    engine::GameObject* titleObject = nullptr;
    engine::GameObject* titleDateObject = nullptr;
    engine::GameObject* leagueParentObject = nullptr;
    engine::GameObject* sezonParentObject = nullptr;
    engine::GameObject* loadingObject = nullptr;
    engine::GameObject* leagueObject = nullptr;
    engine::GameObject* sezonObject = nullptr;
    engine::GameObject* emptyObject = nullptr;
    // Row backgrounds (pictures) and text colour presets.
    std::string ownLeague = "Graphics/League/OwnFrame";
    std::string ownLeagueAgreementsNotFulfilled = "Graphics/League/OwnWaitingBar";
    std::string normalUserAgreementsNotFulfilled = "Graphics/League/WaitingBar";
    std::string gradientGold = "gradientGold";
    std::string gradientSilver = "gradientSilver";
    std::string gradientBronze = "gradientBronze";
    engine::Text* playerText = nullptr;

    // One row a slot; for the owner's table only the rows made where the list shows it.
    std::vector<engine::Handle<engine::GameObject>> leagueObjects;
    engine::Handle<engine::GameObject> lastLeagueObject;
    engine::Handle<engine::GameObject> emptyObjectAddress;
    engine::Handle<HighScores> scoresObj;
    int numberOfPlayers = 0;
    std::vector<std::string> lastPlayerData;
    bool initializationInProgress = false;
    int selectedSezon = 0;
    int offset = 4;

private:
    void ClearWindow();
    void ShowTitle(int sezon);
    void ShowCountdown(int sezon);
    void BuildSezonRows();
    void FillSezonRow(engine::GameObject& row, int index);
    void LoadRanking(int sezon);
    void RankingReceived(int index, std::string data);
    void NothingReceived(int index, const std::string& data);
    void ShowRanking(int index, LeagueTableRows& made);
    void FillRow(engine::GameObject& row, int slot);
    void FillScrolledRow(engine::GameObject& row, int slot);
    void ShowLook(engine::GameObject& row, const RowLook& look) const;
    void FindPrize(RowLook& look, int slot) const;
    static void ExplainMark(bool own);
    void RowShown(engine::GameObject& row, int slot);
    void FillSpacer(engine::GameObject& row, int index);
    void WirePanel(engine::GameObject& row);
    void ChangeBottomOffset(float by);
    void LogLeagueEvent(const std::string& name);

    bool IsOwner() const;
    std::string PlayerId() const;
    HighScores* Table() const;
    Scores* RowOf(const std::string& userId);
    void Info(std::string_view line) const;
    void Warning(std::string_view line) const;

    Services* services_ = nullptr;
    std::vector<engine::Handle<engine::GameObject>> spacers_;
    int loadNumber_ = 0;
    int shownSezon_ = 0;
    int shownSlots_ = 0;
    engine::RowWindow rowWindow_;
};

}  // namespace vortello
