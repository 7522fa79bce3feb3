#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "documents/game_variables_record.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/shared_instance.h"
#include "engine/text.h"
#include "platform/clock.h"
#include "platform/services.h"

namespace vortello {

// The switches and tables the operator keeps in the cloud: league seasons with their dates and
// prizes, the shop season, the ad networks, outside web links, the title message and the partner
// bonus code. The user session loads the record once per start and hands it to
// LoadGameDataCallback; everything that waits on isGameDataLoaded reads the fields here.
class CloudGameVariables : public engine::ComponentOf<CloudGameVariables>,
                           public engine::SharedInstance<CloudGameVariables> {
public:
    explicit CloudGameVariables(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "CloudGameVariables"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void OnDestroy() override;

    // The load callback of the game-variables record. The record is read once: a record that is
    // refused still counts as loaded, with every default kept, so the load is not repeated forever.
    bool LoadGameDataCallback(const std::string& userId, const std::string& saveData,
                              engine::GameObject* panel, int index);
    // Applies a whole record string, or nothing of it when it is refused.
    void ConvertStringToClass(const std::string& saveString);
    // The cloud has no game-variables record: the defaults stand for this run (asking again would
    // only find nothing again, for ever).
    void NoRecordFound();

    // The league countdown's target until a running season gives one.
    static LocalTime NoCountdownTarget();

    bool isGameDataLoaded = false;
    std::vector<std::string> sezonName;
    std::vector<LocalTime> startDates;
    std::vector<LocalTime> endDates;
    int currentSezon = 0;
    int shopItemsSezon = 0;
    int showTitleMessage = 0;
    std::vector<std::string> currency;
    std::vector<std::array<float, 3>> currencyConversion;
    int googleAdsEnabled = 1;
    int unityAdsEnabled = 1;
    std::string gameWebsite;
    std::string shopWebsite;
    int showShopWebsite = 0;
    std::string fanPageWebsite;
    int showFunPageWebsite = 0;
    std::string bonusCode;
    std::string seasonPrices;
    int showGiftCode = 0;
    // The running season's last second, for the league countdown.
    LocalTime leagueCountdownTarget = NoCountdownTarget();

    // Scene references, set by the designer.
    engine::Text* price1 = nullptr;
    engine::Text* price2 = nullptr;
    engine::Text* price3 = nullptr;
    engine::Text* sezonObj = nullptr;
    engine::GameObject* highScorePanel = nullptr;

private:
    void Apply(const GameVariablesRecord& record);
    void FindCurrentSezon(const GameVariablesRecord& record);
    void ShowRankingPanel();
    void ApplyShopSeason(int sezon);
    void ReadCurrencies(const GameVariablesRecord& record);
    void ShowPrizeLabels();
    bool CurrentSezonHasMoneyPrizes() const;
    void ReadLinksAndSwitches(const GameVariablesRecord& record);
    void BuildLeaguePrices(const GameVariablesRecord& record);

    LocalTime Today() const;
    void Info(std::string_view line) const;
    void Error(std::string_view line) const;

    Services* services_ = nullptr;
};

}  // namespace vortello
