#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/clock.h"
#include "platform/crypto.h"
#include "platform/services.h"
#include "progress/catalogue_records.h"
#include "progress/progress_enums.h"
#include "progress/save_string.h"

namespace vortello {

namespace engine {
class Animator;
class Button;
class GameObject;
class Text;
}  // namespace engine

// The live progress record of the signed-in player. One instance lives for the whole run; other
// components read and write its fields directly. Its persistent part travels as the encrypted save
// string (ConvertClassToString / ConvertStringToClass).
class CloudVariables : public engine::ComponentOf<CloudVariables>, public engine::SharedInstance<CloudVariables> {
public:
    using ItemStatus = vortello::ItemStatus;
    using RewardStatus = vortello::RewardStatus;

    // The player's state of one catalogue element; a change replaces the list entry.
    struct ShopElementInterface {
        engine::Button* button = nullptr;  // set once the shop screen has built the element's card
        ItemStatus itemStatus = ItemStatus::TO_BUY;
    };
    struct ShopCategoryInterface {
        std::string name;
        std::vector<ShopElementInterface> elements;
    };

    // How ConvertStringToClass ended; the record is ready either way.
    // Rejected: readable, but not newer than the progress held; Unreadable: the save cannot be
    // decrypted or parsed (damaged, or written under another key).
    enum class ReadResult { Applied, Rejected, Unreadable };

    // Selects the constructor of records that only hold a save being inspected or merged.
    struct TemporaryRecord {};

    // The live record: defaults, the player's shop state from the catalogue, mission arrays.
    explicit CloudVariables(Services* services);
    // A temporary record: empty shop list, zero or minimum-date values, never the shared instance.
    CloudVariables(Services* services, TemporaryRecord);
    CloudVariables(const CloudVariables&) = default;
    ~CloudVariables() override;

    std::string_view TypeName() const override { return "CloudVariables"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void OnDestroy() override;

    // DateTime.MinValue of the stored format: "01.01.0001 00:00:00".
    static LocalTime MinimumDate();

    // Minutes since sessionStart.
    float getSessionLenght() const;
    void SetSoundVolume(float newVolume);
    int GetLivesCount() const;
    int GetLivesCountNumber() const;
    void ShowShopObjects();
    void UpdateCoins();
    void UpdateGems();
    // index -1 means the selected craft.
    engine::GameObject* getPlayer(int index) const;
    void setMainMenuAnimation();

    // The shop's side of the record. Categories by index: 0 crafts, 1 worlds, 2 wall skins,
    // 3 improvements; elements by their index in the category. The catalogue lookups are null out of
    // range.
    static const vortello::ShopCategoryInterface* GetShopCategory(int subIndex);
    static const vortello::ShopElementInterface* GetShopElement(int subIndex, int index);
    // The player's state of the element; a default (unbound, TO_BUY) out of range.
    ShopElementInterface GetCloudShopElement(int subIndex, int index) const;
    int GetCloudShopCategoryLength() const;
    // The elements of the category offered in the remote shop season (the first ones, by season).
    int GetCloudShopElementsLength(int subIndex) const;
    void SaveItemStatus(int subIndex, int index, ItemStatus status);
    void SaveButton(int subIndex, int index, engine::Button* button);
    // planeNumber, backgroundNumber or wallNumber; -1 for improvements.
    int GetSelectedItem(int subIndex) const;
    void SaveSelectedItem(int subIndex, int index);
    // Buys (TO_BUY) or selects (BOUGHT) the element; true when the progress must be saved.
    bool BuyItem(int subIndex, int index);
    // Sets every offered card's button from the element states and the balances, marks what can be
    // bought (shopDot, the tab states) and hands the selections to the flight.
    void CheckShop();
    // A selection that arrived during a flight (a reloaded record) waits for the next flight's start,
    // which calls this.
    void ApplyDeferredSelections();
    // The animator of the category's tab among the "MenuItem(Clone)" children of shopCategoryPanel.
    engine::Animator* GetShopCategoryAnimator(int subIndex) const;
    static void StartStopAnimation(engine::Animator* anim, int startFlag);
    // Shows craft `index` animated in `obj`, as the main menu shows the selected one.
    void setShopAnimation(engine::GameObject* obj, int index) const;

    // The missions' side of the record, by the catalogue's table order; an index outside the tables
    // does nothing (and checks false).
    // TO_CATCH -> CAUGHT with the date of now; the missions screens are asked to refresh.
    void SetMissionAsComplete(int index);
    // CAUGHT or RECEIVED.
    bool checkMissionStatus(int index) const;
    // CAUGHT -> RECEIVED, paying the reward; any other status pays nothing. A boost reward that no
    // cloud record can take yet leaves the mission CAUGHT, and one whose grant fails returns to
    // CAUGHT, to be collected later.
    void SetMissionAsReceived(int index);
    void SetStreakMissionAsComplete(int index);
    bool checkStreakMissionStatus(int index) const;
    void SetStreakMissionAsReceived(int index);

    // The encrypted save string of this record; empty, with an error logged, if it cannot be
    // encrypted. Callers that store it should prefer TryConvertClassToString so that a failure is
    // never written over a good save.
    std::string ConvertClassToString();
    std::optional<std::string> TryConvertClassToString();
    // The plain save string, all fields; field 11 is now.
    std::string BuildPlainSaveString() const;
    void ConvertStringToClass(const std::string& saveString);
    ReadResult ReadRecordString(std::string_view recordString);
    void MergeSave(const std::string& saveString);
    // Empty on failure; the key is never logged.
    std::string EncryptString(const std::string& key, const std::string& plainText) const;
    std::string DecryptString(const std::string& key, const std::string& cipherText) const;

    // Identity (record parts).
    std::string documentId;
    std::string androidId;
    std::string iosId;
    std::string facebookId;
    std::string appleId;
    std::string refferedBy;
    std::string refferalCode;
    std::string unityId;

    // Currencies.
    int coins = 0;
    int dailyCoins = 0;
    int coinsOverall = 0;
    int coinsReceived = 0;
    int gems = 0;
    int dailyGems = 0;
    int gemsOverall = 0;
    int gemsReceived = 0;
    int confirmationNumber = 0;
    bool updateConfirmationNumber = false;

    // Consumables and selections.
    int livesCount = 1;  // one more than the additional lives owned
    int wallSpeedCount = 0;
    int slowDownUsedCounter = 0;
    int additioanlLivesUsedCounter = 0;
    int planeNumber = 0;
    int backgroundNumber = 0;
    int wallNumber = 0;
    std::vector<ShopCategoryInterface> shopList;

    // Missions, by the catalogue's table order.
    std::vector<RewardStatus> rewardsStatus;
    std::vector<LocalTime> rewardsDates;
    std::vector<int> missionsProgress;
    std::vector<RewardStatus> streakRewardsStatus;
    std::vector<LocalTime> streakRewardsDates;
    LocalTime streakSaveDate{};
    int streakDays = 1;

    // Timed boosts; kept in their own collections, mirrored here.
    bool subsriptionActive = false;
    LocalTime subsriptionEndDate{};
    bool coinsSubsriptionActive = false;
    int coinsMultiplier = 1;
    LocalTime coinsSubsriptionEndDate{};
    bool gemsSubsriptionActive = false;
    int gemsMultiplier = 1;
    LocalTime gemsSubsriptionEndDate{};

    // Daily limits and dates.
    int rewardsAd = 0;
    int giftTries = 0;
    int emailBugTries = 0;
    LocalTime showTitleDate{};
    int tutorial = 0;
    LocalTime giftSpawnDate{};
    LocalTime saveDate{};
    LocalTime sessionStart{};
    int wallsOverall = 0;
    float volume = 0.5f;
    bool updateMissions = false;
    bool isUserReady = false;

    // Counters.
    int unityAdsCounter = 0;
    int unityAdsClickedCounter = 0;
    int unityBannerLoadedCounter = 0;
    int unityBannerClickedCounter = 0;
    int googleAdsCounter = 0;
    int googleAdsClickedCounter = 0;
    int googleBannerLoadedCounter = 0;
    int googleBannerClickedCounter = 0;
    int reservedCounter1 = 0;
    int reservedCounter2 = 0;
    int reservedCounter3 = 0;
    int reservedCounter4 = 0;
    int vipCounter = 0;
    int giftsCodeCounter = 0;
    int refferalClosed = 0;
    int starterBonus = 0;

    // Scene references set by the composition; any of them may be null.
    engine::GameObject* shieldObject = nullptr;
    engine::GameObject* wallSpeedObject = nullptr;
    engine::Text* shieldObjectText = nullptr;
    engine::Text* wallSpeedObjectText = nullptr;
    engine::Text* coinsObjectText = nullptr;
    engine::Text* gemsObjectText = nullptr;
    engine::Text* refferalCodeText = nullptr;
    engine::GameObject* avatartMainMenu = nullptr;
    engine::Text* avatartMainMenuText = nullptr;
    std::vector<engine::GameObject*> playersArrayObject;
    engine::GameObject* shopDot = nullptr;
    engine::GameObject* shopCategoryPanel = nullptr;
    std::vector<engine::Animator*> shopCategoryAnimators;
    std::vector<int> shopCategoryAnimatorStates;

private:
    // By shop category: the selection waiting for the next flight, -1 for none.
    std::array<int, 3> deferredSelections_{-1, -1, -1};
    void ListShopMethods(engine::MethodList& methods);
    void ListMissionMethods(engine::MethodList& methods);
    LocalTime Now() const;
    void Info(std::string_view line) const;
    void Info(std::string_view start, std::string_view rest) const;
    void Info(std::string_view start, int number) const;
    void Warning(std::string_view line) const;
    void Error(std::string_view line) const;
    void WritePlainSave(SaveWriter& out) const;
    void BuildShopListFromCatalogue();
    ShopElementInterface* CloudShopElement(int subIndex, int index);
    int Balance(bool isGem) const;
    void RefreshCard(int subIndex, int index);
    void ApplySelection(int subIndex, int index);
    void ShowSelection(int subIndex, int index) const;
    void ShowCraftIn(engine::GameObject& shown, const engine::GameObject& craft) const;
    void SizeTables(RewardStatus status, LocalTime date);
    // What reading a save needs besides the record, kept from one read to the next.
    struct SaveReadRoom {
        Bytes cipher;
        std::string plain;
        ParsedSave save;
    };
    ReadResult ReadSave(std::string_view cipherText, SaveReadRoom& room);
    void ApplySave(const ParsedSave& save);
    void ApplyStreak(const ParsedSave& save, LocalTime now);
    int* CounterField(int index);
    // Whether a boost can be granted to this player's cloud record now; logs why not.
    bool CanGrantBoost(std::string_view reward) const;
    void AddReward(int& total, int amount, std::string_view name);
    static std::function<void(bool)> BoostRewardAnswer(bool streak, int index, const std::string& name);

    Services* services_ = nullptr;
};

}  // namespace vortello
