/*
 * Builds the player's progress record, keeps one live instance of it, and opens its fields and
 * methods to the inspector by name. A record starts either as a new player, with shop states
 * copied from the catalogue, or as a temporary one with neutral values; in both, the mission and
 * category tables take their lengths from Configuration, which must be filled by then. Awake lets
 * the first component become the shared instance and destroys later ones. Inspector writes to the
 * tables check the whole value before changing anything, and method calls with unusable arguments
 * do nothing or return a neutral answer.
 */
#include "progress/cloud_variables.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>

#include "engine/animator.h"
#include "engine/button.h"
#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "platform/date_text.h"
#include "progress/configuration.h"
#include "progress/configuration_fields.h"

namespace vortello {

namespace {

// The spelling is part of the stored settings: under a different key, a volume stored earlier
// would no longer be found.
constexpr const char* kVolumeKey = "SoundVoulume";

engine::FieldValue DateValue(LocalTime time) {
    return engine::FieldValue(FormatDateText(time));
}

// No value comes back both for something that is not text and for text that is not a date, so
// callers have one case to handle.
std::optional<LocalTime> DateFrom(const engine::FieldValue& value) {
    const std::string* text = value.AsString();
    if (text == nullptr) return std::nullopt;
    return ParseDateText(*text);
}

// Null when the value is not an array. The pointer leads into the value passed in and holds only
// as long as that value does.
const engine::FieldArray* ArrayOf(const engine::FieldValue& value) {
    return std::get_if<engine::FieldArray>(&value.value);
}

// Both functions keep a reference to the field, so the field table must not be used after the
// record is gone. A text that is no date is refused and the field keeps its value.
void AddDate(engine::FieldTable& fields, std::string_view name, LocalTime& field) {
    fields.AddCustom(name, [&field] { return DateValue(field); },
                     [&field](const engine::FieldValue& v) {
                         auto parsed = DateFrom(v);
                         if (parsed) field = *parsed;
                         return parsed.has_value();
                     });
}

// Table-sized arrays keep their length: other components index them by catalogue position.
void AddDateList(engine::FieldTable& fields, std::string_view name, std::vector<LocalTime>& field) {
    fields.AddCustom(
        name,
        [&field] {
            engine::FieldArray items;
            for (LocalTime t : field) items.push_back(DateValue(t));
            return engine::FieldValue(std::move(items));
        },
        [&field](const engine::FieldValue& v) {
            const auto* items = ArrayOf(v);
            // A list of another length is refused: with 20 missions, 19 dates change nothing.
            if (items == nullptr || items->size() != field.size()) return false;
            // Parsed aside and moved in at the end, so one bad date in the middle leaves the whole
            // list as it was.
            std::vector<LocalTime> parsed;
            for (const auto& item : *items) {
                auto t = DateFrom(item);
                if (!t) return false;
                parsed.push_back(*t);
            }
            field = std::move(parsed);
            return true;
        });
}

// Statuses travel as their enum numbers. As with the date lists, the length must match and a
// single bad entry refuses the whole list.
void AddStatusList(engine::FieldTable& fields, std::string_view name, std::vector<RewardStatus>& field) {
    fields.AddCustom(
        name,
        [&field] {
            engine::FieldArray items;
            for (RewardStatus s : field) items.emplace_back(static_cast<int>(s));
            return engine::FieldValue(std::move(items));
        },
        [&field](const engine::FieldValue& v) {
            const auto* items = ArrayOf(v);
            if (items == nullptr || items->size() != field.size()) return false;
            std::vector<RewardStatus> parsed;
            for (const auto& item : *items) {
                auto i = item.AsInteger();
                // INACTIVE serves as the highest number allowed, so a status placed after it in
                // the enum would be refused until this bound moves. The test comes before the
                // cast, which would take any number.
                if (!i || *i < 0 || *i > static_cast<int>(RewardStatus::INACTIVE)) return false;
                parsed.push_back(static_cast<RewardStatus>(*i));
            }
            field = std::move(parsed);
            return true;
        });
}

void AddFixedIntList(engine::FieldTable& fields, std::string_view name, std::vector<int>& field) {
    fields.AddCustom(
        name, [&field] { return engine::FieldValue(engine::FieldArray(field.begin(), field.end())); },
        [&field](const engine::FieldValue& v) {
            const auto* items = ArrayOf(v);
            if (items == nullptr || items->size() != field.size()) return false;
            std::vector<int> parsed;
            for (const auto& item : *items) {
                auto i = item.AsInteger();
                // AsInteger can hold more than an int: 2147483648 is refused here, where the cast
                // below would change its value.
                if (!i || *i < INT32_MIN || *i > INT32_MAX) return false;
                parsed.push_back(static_cast<int>(*i));
            }
            field = std::move(parsed);
            return true;
        });
}

}  // namespace

// Stands for "not yet" in date fields: it lies before any date the game can meet, so an end date
// set to it has passed.
LocalTime CloudVariables::MinimumDate() {
    return MakeLocalTime(1, 1, 1);
}

CloudVariables::CloudVariables(Services* services) : services_(services) {
    // The clock is read once, so the streak, gift and session dates and the table dates are the
    // same instant, and showTitleDate lies exactly 24 hours before it.
    const LocalTime now = Now();
    streakSaveDate = now;
    // The three boosts start with an end date long past, so a new player has none running.
    subsriptionEndDate = coinsSubsriptionEndDate = gemsSubsriptionEndDate = MinimumDate();
    rewardsAd = Configuration::MAX_DAILY_REWARDS;
    giftTries = Configuration::MAX_DAILY_INVALID_GIFT_TRIES;
    emailBugTries = Configuration::MAX_DAILY_EMAIL_BUG_TRIES;
    showTitleDate = now - std::chrono::days{1};
    giftSpawnDate = now;
    saveDate = MinimumDate();
    sessionStart = now;
    volume = Configuration::DEFAULT_VOLUME;
    // The services, the settings and the key are tested in this order, each needed by the next; if
    // one is missing, the default volume set above stays.
    if (services_ != nullptr && services_->settings != nullptr && services_->settings->HasKey(kVolumeKey)) {
        const float stored = services_->settings->GetFloat(kVolumeKey, Configuration::DEFAULT_VOLUME);
        // A stored NaN or infinity is replaced by the default for this run; the stored value
        // itself is left alone.
        if (std::isfinite(stored))
            volume = stored;
        else
            Warning("App: CloudVariables: Stored sound volume is not a finite number, using the default");
    }
    // Gives the player one state per catalogue element, in catalogue order, before the remaining
    // tables are sized from the same catalogue.
    BuildShopListFromCatalogue();
    SizeTables(RewardStatus::INACTIVE, now);
}

// Unlike the new-player constructor, this one reads neither the clock nor the settings: dates are
// the minimum, the volume is the default and counts such as livesCount are zero. It fills no
// shopList and sets no daily limits, but the mission tables have their full length, so they can be
// indexed in the same way.
CloudVariables::CloudVariables(Services* services, TemporaryRecord) : services_(services) {
    const LocalTime minimum = MinimumDate();
    livesCount = 0;
    streakDays = 0;
    coinsMultiplier = 0;
    gemsMultiplier = 0;
    streakSaveDate = subsriptionEndDate = coinsSubsriptionEndDate = gemsSubsriptionEndDate = minimum;
    showTitleDate = giftSpawnDate = saveDate = sessionStart = minimum;
    volume = Configuration::DEFAULT_VOLUME;
    // Missions start as TO_CATCH here, where a new player's start as INACTIVE.
    SizeTables(RewardStatus::TO_CATCH, minimum);
}

// Releasing here as well as in OnDestroy covers a record that goes away without OnDestroy having
// run.
CloudVariables::~CloudVariables() {
    ReleaseInstance(this);
}

// The first record to wake stays for the run. A later one, for example from a scene loaded again,
// removes its whole game object and returns before ClaimInstance, so the progress already held is
// not replaced. The test against `this` lets the holder itself wake again unharmed.
void CloudVariables::Awake() {
    if (instance != nullptr && instance != this) {
        Info("App: CloudVariables: Instance already exists! iosId: " + instance->iosId);
        World().Destroy(Object());
        return;
    }
    Info("App: CloudVariables: Create new instance!");
    ClaimInstance(this);
}

void CloudVariables::OnDestroy() {
    ReleaseInstance(this);
}

// Works without services or a clock, answering the minimum date. A record built that way also has
// the minimum as sessionStart, so its session length comes out as 0.
LocalTime CloudVariables::Now() const {
    if (services_ == nullptr || services_->clock == nullptr) return MinimumDate();
    return services_->clock->LocalNow();
}

// The log helpers drop the line when there is no log, so a record can be built and used without
// services.
void CloudVariables::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

void CloudVariables::Info(std::string_view start, std::string_view rest) const {
    // Lines logged on every read are put together on the stack when they fit.
    std::array<char, 160> line;
    // 160 characters still fit the buffer; from 161 on, a string is built instead.
    if (start.size() + rest.size() > line.size()) {
        Info(std::string(start) + std::string(rest));
        return;
    }
    std::copy(rest.begin(), rest.end(), std::copy(start.begin(), start.end(), line.begin()));
    // The view covers just the part that was filled, since the array starts uninitialised, and it
    // points into this call's stack, so it is good only until the call returns.
    Info(std::string_view(line.data(), start.size() + rest.size()));
}

void CloudVariables::Info(std::string_view start, int number) const {
    // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room.
    // to_chars adds no closing zero, and the length comes from its end pointer.
    std::array<char, 12> digits;
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    Info(start, std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

void CloudVariables::Warning(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Warning(line);
}

void CloudVariables::Error(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Error(line);
}

// Keeps categories and elements in catalogue order, so one pair of indexes addresses both the
// catalogue and the player's state. Buttons start as null and are bound later through SaveButton;
// running this again would drop the bound buttons and put the states back to the catalogue's
// starting ones.
void CloudVariables::BuildShopListFromCatalogue() {
    shopList.clear();
    for (const auto& category : Configuration::shopList()) {
        ShopCategoryInterface state{category.name, {}};
        for (const auto& element : category.elements) state.elements.push_back({nullptr, element.itemStatus});
        shopList.push_back(std::move(state));
    }
}

// Replaces whatever the tables held, progress and bound animators included, so it belongs to
// construction. The mission tables share one index, the streak tables another, and the two
// animator tables go by shop category.
void CloudVariables::SizeTables(RewardStatus status, LocalTime date) {
    const std::size_t missions = Configuration::missionsList().size();
    const std::size_t streaks = Configuration::streakMissionsList().size();
    const std::size_t categories = Configuration::shopList().size();
    rewardsStatus.assign(missions, status);
    rewardsDates.assign(missions, date);
    missionsProgress.assign(missions, 0);
    streakRewardsStatus.assign(streaks, status);
    streakRewardsDates.assign(streaks, date);
    shopCategoryAnimators.assign(categories, nullptr);
    shopCategoryAnimatorStates.assign(categories, 0);
}

float CloudVariables::getSessionLenght() const {
    // The ratio of 60 makes the unit minutes, with fractions: 90 seconds give 1.5.
    return std::chrono::duration<float, std::ratio<60>>(Now() - sessionStart).count();
}

void CloudVariables::SetSoundVolume(float newVolume) {
    // Stored, a non-finite volume would come back at every start.
    if (!std::isfinite(newVolume)) {
        Warning("App: CloudVariables: Sound volume is not a finite number, not stored");
        return;
    }
    // Stored first, then applied. A failed save is logged and the volume still counts for this
    // run. It goes to the shared instance when there is one, so a call on another record, such as
    // a temporary one, still changes the volume in use.
    if (services_ != nullptr && services_->settings != nullptr) {
        services_->settings->SetFloat(kVolumeKey, newVolume);
        if (!services_->settings->Save()) Error("App: CloudVariables: Sound volume could not be stored");
    }
    (instance != nullptr ? instance : this)->volume = newVolume;
}

// Returns a combination of masks, not a number of lives. The ad mask is always in it; the live
// mask joins from livesCount 2 on, which is exactly when GetLivesCountNumber gives at least 1.
int CloudVariables::GetLivesCount() const {
    if (livesCount < 2) return Configuration::CONTINUE_AD_MASK;
    return Configuration::CONTINUE_AD_MASK + Configuration::CONTINUE_LIVE_MASK;
}

// One of the counted lives is the flight itself, so a livesCount of 3 leaves 2. Zero and negative
// counts give 0, and testing them first keeps the subtraction from overflowing.
int CloudVariables::GetLivesCountNumber() const {
    return livesCount <= 0 ? 0 : livesCount - 1;
}

// Names are given as text and follow the members' own spelling, so renaming a member does not
// rename its field. Dates, statuses and the shop go through custom readers and writers that can
// refuse a value.
void CloudVariables::DeclareFields(engine::FieldTable& fields) {
    fields.Add("documentId", documentId);
    fields.Add("androidId", androidId);
    fields.Add("iosId", iosId);
    fields.Add("facebookId", facebookId);
    fields.Add("appleId", appleId);
    fields.Add("refferedBy", refferedBy);
    fields.Add("refferalCode", refferalCode);
    fields.Add("unityId", unityId);
    fields.Add("coins", coins);
    fields.Add("dailyCoins", dailyCoins);
    fields.Add("coinsOverall", coinsOverall);
    fields.Add("coinsReceived", coinsReceived);
    fields.Add("gems", gems);
    fields.Add("dailyGems", dailyGems);
    fields.Add("gemsOverall", gemsOverall);
    fields.Add("gemsReceived", gemsReceived);
    fields.Add("confirmationNumber", confirmationNumber);
    fields.Add("updateConfirmationNumber", updateConfirmationNumber);
    fields.Add("livesCount", livesCount);
    fields.Add("wallSpeedCount", wallSpeedCount);
    fields.Add("slowDownUsedCounter", slowDownUsedCounter);
    fields.Add("additioanlLivesUsedCounter", additioanlLivesUsedCounter);
    fields.Add("planeNumber", planeNumber);
    fields.Add("backgroundNumber", backgroundNumber);
    fields.Add("wallNumber", wallNumber);
    fields.AddCustom(
        "shopList",
        [this] {
            engine::FieldArray categories;
            for (const auto& category : shopList) {
                engine::FieldArray elements;
                for (const auto& element : category.elements) {
                    // An element is written as its status number and a reference to the button's
                    // game object, which is a null reference while no button is bound.
                    elements.emplace_back(engine::FieldObject{
                        {"itemStatus", engine::FieldValue(static_cast<int>(element.itemStatus))},
                        {"button", engine::FieldValue(engine::MakeReference(
                                       element.button != nullptr ? element.button->Owner() : nullptr))}});
                }
                categories.emplace_back(engine::FieldObject{{"name", engine::FieldValue(category.name)},
                                                            {"elements", engine::FieldValue(std::move(elements))}});
            }
            return engine::FieldValue(std::move(categories));
        },
        // Takes the same shape back; only the states change, buttons stay bound.
        [this](const engine::FieldValue& v) {
            const auto* categories = ArrayOf(v);
            // The list must have as many categories as the record holds, and each category as many
            // elements, because positions are the only link to the catalogue.
            if (categories == nullptr || categories->size() != shopList.size()) return false;
            // New states are collected here and written after the last check, so a bad status in
            // the final category leaves the earlier ones unchanged too.
            std::vector<std::vector<ItemStatus>> states;
            for (std::size_t c = 0; c < categories->size(); ++c) {
                const auto* category = std::get_if<engine::FieldObject>(&(*categories)[c].value);
                // The key is looked for first because `at` throws when it is missing. A category's
                // name is not compared, so a different name is ignored.
                if (category == nullptr || !category->contains("elements")) return false;
                const auto* elements = ArrayOf(category->at("elements"));
                if (elements == nullptr || elements->size() != shopList[c].elements.size()) return false;
                auto& row = states.emplace_back();
                for (const auto& item : *elements) {
                    const auto* element = std::get_if<engine::FieldObject>(&item.value);
                    if (element == nullptr || !element->contains("itemStatus")) return false;
                    auto status = element->at("itemStatus").AsInteger();
                    // BOUGHT is the highest status accepted, so a state added after it in the enum
                    // needs this bound moved, here and in SaveItemStatus below.
                    if (!status || *status < 0 || *status > static_cast<int>(ItemStatus::BOUGHT)) return false;
                    row.push_back(static_cast<ItemStatus>(*status));
                }
            }
            // The lengths were matched above, so both indexes stay inside shopList.
            for (std::size_t c = 0; c < states.size(); ++c)
                for (std::size_t e = 0; e < states[c].size(); ++e) shopList[c].elements[e].itemStatus = states[c][e];
            return true;
        });
    // These tables keep the length SizeTables gave them; a write with more or fewer entries is
    // refused.
    AddStatusList(fields, "rewardsStatus", rewardsStatus);
    AddDateList(fields, "rewardsDates", rewardsDates);
    AddFixedIntList(fields, "missionsProgress", missionsProgress);
    AddStatusList(fields, "streakRewardsStatus", streakRewardsStatus);
    AddDateList(fields, "streakRewardsDates", streakRewardsDates);
    AddDate(fields, "streakSaveDate", streakSaveDate);
    fields.Add("streakDays", streakDays);
    fields.Add("subsriptionActive", subsriptionActive);
    AddDate(fields, "subsriptionEndDate", subsriptionEndDate);
    fields.Add("coinsSubsriptionActive", coinsSubsriptionActive);
    fields.Add("coinsMultiplier", coinsMultiplier);
    AddDate(fields, "coinsSubsriptionEndDate", coinsSubsriptionEndDate);
    fields.Add("gemsSubsriptionActive", gemsSubsriptionActive);
    fields.Add("gemsMultiplier", gemsMultiplier);
    AddDate(fields, "gemsSubsriptionEndDate", gemsSubsriptionEndDate);
    fields.Add("rewardsAd", rewardsAd);
    fields.Add("giftTries", giftTries);
    fields.Add("emailBugTries", emailBugTries);
    AddDate(fields, "showTitleDate", showTitleDate);
    fields.Add("tutorial", tutorial);
    AddDate(fields, "giftSpawnDate", giftSpawnDate);
    AddDate(fields, "saveDate", saveDate);
    AddDate(fields, "sessionStart", sessionStart);
    fields.Add("wallsOverall", wallsOverall);
    // The range is given for the inspector's sake; SetSoundVolume itself tests only that the
    // number is finite.
    fields.Add("volume", volume, engine::Range(0, 1));
    fields.Add("updateMissions", updateMissions);
    fields.Add("isUserReady", isUserReady);
    fields.Add("unityAdsCounter", unityAdsCounter);
    fields.Add("unityAdsClickedCounter", unityAdsClickedCounter);
    fields.Add("unityBannerLoadedCounter", unityBannerLoadedCounter);
    fields.Add("unityBannerClickedCounter", unityBannerClickedCounter);
    fields.Add("googleAdsCounter", googleAdsCounter);
    fields.Add("googleAdsClickedCounter", googleAdsClickedCounter);
    fields.Add("googleBannerLoadedCounter", googleBannerLoadedCounter);
    fields.Add("googleBannerClickedCounter", googleBannerClickedCounter);
    fields.Add("reservedCounter1", reservedCounter1);
    fields.Add("reservedCounter2", reservedCounter2);
    fields.Add("reservedCounter3", reservedCounter3);
    fields.Add("reservedCounter4", reservedCounter4);
    fields.Add("vipCounter", vipCounter);
    fields.Add("giftsCodeCounter", giftsCodeCounter);
    fields.Add("refferalClosed", refferalClosed);
    fields.Add("starterBonus", starterBonus);

    // From here on the fields are the scene objects, texts and animators the record works with,
    // not the player's progress.
    fields.Add("shieldObject", shieldObject);
    fields.Add("wallSpeedObject", wallSpeedObject);
    fields.Add("shieldObjectText", shieldObjectText);
    fields.Add("wallSpeedObjectText", wallSpeedObjectText);
    fields.Add("coinsObjectText", coinsObjectText);
    fields.Add("gemsObjectText", gemsObjectText);
    fields.Add("refferalCodeText", refferalCodeText);
    fields.Add("avatartMainMenu", avatartMainMenu);
    fields.Add("avatartMainMenuText", avatartMainMenuText);
    fields.Add("playersArrayObject", playersArrayObject);
    fields.Add("shopDot", shopDot);
    fields.Add("shopCategoryPanel", shopCategoryPanel);
    fields.Add("shopCategoryAnimators", shopCategoryAnimators);
    fields.Add("shopCategoryAnimatorStates", shopCategoryAnimatorStates);
}

void CloudVariables::ListMethods(engine::MethodList& methods) {
    // Null stands for an argument that is missing as well as one that is not text, and the methods
    // below then skip their work. The pointer leads into the argument list and holds for the one
    // call.
    auto stringArgument = [](const engine::FieldArray& args, std::size_t i) -> const std::string* {
        return i < args.size() ? args[i].AsString() : nullptr;
    };
    methods.AddWithResult("ConvertClassToString", [this] { return engine::FieldValue(ConvertClassToString()); });
    methods.AddWithArguments("ConvertStringToClass", 1, [this, stringArgument](const engine::FieldArray& args) {
        if (const std::string* text = stringArgument(args, 0)) ConvertStringToClass(*text);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("MergeSave", 1, [this, stringArgument](const engine::FieldArray& args) {
        if (const std::string* text = stringArgument(args, 0)) MergeSave(*text);
        return std::optional<engine::FieldValue>{};
    });
    // The key comes first and the text second, here and in DecryptString; swapping them would pass
    // both tests. If either is unusable, the answer is an empty string and not an absent value.
    methods.AddWithArguments("EncryptString", 2, [this, stringArgument](const engine::FieldArray& args) {
        const std::string* key = stringArgument(args, 0);
        const std::string* text = stringArgument(args, 1);
        return std::optional<engine::FieldValue>(
            engine::FieldValue(key != nullptr && text != nullptr ? EncryptString(*key, *text) : std::string{}));
    });
    methods.AddWithArguments("DecryptString", 2, [this, stringArgument](const engine::FieldArray& args) {
        const std::string* key = stringArgument(args, 0);
        const std::string* text = stringArgument(args, 1);
        return std::optional<engine::FieldValue>(
            engine::FieldValue(key != nullptr && text != nullptr ? DecryptString(*key, *text) : std::string{}));
    });
    methods.AddWithResult("getSessionLenght", [this] { return engine::FieldValue(getSessionLenght()); });
    methods.AddWithArguments("SetSoundVolume", 1, [this](const engine::FieldArray& args) {
        // The finite test is left to SetSoundVolume; a call without a number changes nothing.
        if (!args.empty())
            if (auto v = args[0].AsNumber()) SetSoundVolume(static_cast<float>(*v));
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithResult("GetLivesCount", [this] { return engine::FieldValue(GetLivesCount()); });
    methods.AddWithResult("GetLivesCountNumber", [this] { return engine::FieldValue(GetLivesCountNumber()); });
    methods.Add("ShowShopObjects", [this] { ShowShopObjects(); });
    methods.Add("UpdateCoins", [this] { UpdateCoins(); });
    methods.Add("UpdateGems", [this] { UpdateGems(); });
    methods.AddWithArguments("getPlayer", 1, [this](const engine::FieldArray& args) {
        std::optional<std::int64_t> index = args.empty() ? std::nullopt : args[0].AsInteger();
        engine::GameObject* player =
            index && *index >= INT32_MIN && *index <= INT32_MAX ? getPlayer(static_cast<int>(*index)) : nullptr;
        return std::optional<engine::FieldValue>(engine::FieldValue(engine::MakeReference(player)));
    });
    methods.Add("setMainMenuAnimation", [this] { setMainMenuAnimation(); });
    // Returns exactly `count` ints or an empty list, so callers test one thing. Asked for two, it
    // gives an empty list for (3) and for (3, "x"), and 3 and 4 for (3, 4, 5), as extra arguments
    // are ignored. It needs a count of at least 1, since an empty list means failure.
    const auto integers = [](const engine::FieldArray& args, std::size_t count) {
        std::vector<int> values;
        for (std::size_t i = 0; i < count && i < args.size(); ++i) {
            const auto value = args[i].AsInteger();
            if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::vector<int>{};
            values.push_back(static_cast<int>(*value));
        }
        return values.size() == count ? values : std::vector<int>{};
    };
    methods.AddWithArguments("BuyItem", 2, [this, integers](const engine::FieldArray& args) {
        const auto at = integers(args, 2);
        // Unusable arguments give no value at all, which a caller can tell apart from BuyItem's
        // own answer.
        return at.empty() ? std::optional<engine::FieldValue>{}
                          : std::optional<engine::FieldValue>(engine::FieldValue(BuyItem(at[0], at[1])));
    });
    methods.AddWithArguments("SaveSelectedItem", 2, [this, integers](const engine::FieldArray& args) {
        if (const auto at = integers(args, 2); !at.empty()) SaveSelectedItem(at[0], at[1]);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("GetSelectedItem", 1, [this, integers](const engine::FieldArray& args) {
        const auto at = integers(args, 1);
        // -1 cannot be mistaken for an element index; the length query below uses 0 for the same
        // case.
        return std::optional<engine::FieldValue>(engine::FieldValue(at.empty() ? -1 : GetSelectedItem(at[0])));
    });
    methods.AddWithArguments("GetCloudShopElementsLength", 1, [this, integers](const engine::FieldArray& args) {
        const auto at = integers(args, 1);
        return std::optional<engine::FieldValue>(engine::FieldValue(at.empty() ? 0 : GetCloudShopElementsLength(at[0])));
    });
    methods.Add("CheckShop", [this] { CheckShop(); });
    ListShopMethods(methods);
    ListMissionMethods(methods);
}

// Shop look-ups and state by category and element index; buttons and objects go by path.
void CloudVariables::ListShopMethods(engine::MethodList& methods) {
    using engine::IntArgument;
    // The functions below run after this method has returned, so each takes its own copy of this
    // empty answer; a reference would dangle.
    const auto none = std::optional<engine::FieldValue>{};
    methods.AddWithArguments("GetShopCategory", 1, [none](const engine::FieldArray& args) {
        const auto subIndex = IntArgument(args, 0);
        // This look-up and GetShopElement read the shared catalogue and need no record, while
        // GetCloudShopElement reads this player's state. A null result is turned into no value.
        const auto* category = subIndex ? GetShopCategory(*subIndex) : nullptr;
        return category == nullptr ? none : std::optional<engine::FieldValue>(ShopCategoryValue(*category));
    });
    methods.AddWithArguments("GetShopElement", 2, [none](const engine::FieldArray& args) {
        const auto subIndex = IntArgument(args, 0);
        const auto index = IntArgument(args, 1);
        const auto* element = subIndex && index ? GetShopElement(*subIndex, *index) : nullptr;
        return element == nullptr ? none : std::optional<engine::FieldValue>(ShopElementValue(*element));
    });
    methods.AddWithArguments("GetCloudShopElement", 2, [this, none](const engine::FieldArray& args) {
        const auto subIndex = IntArgument(args, 0);
        const auto index = IntArgument(args, 1);
        if (!subIndex || !index) return none;
        const ShopElementInterface element = GetCloudShopElement(*subIndex, *index);
        return std::optional<engine::FieldValue>(engine::FieldObject{
            {"itemStatus", static_cast<int>(element.itemStatus)},
            {"button", engine::MakeReference(element.button != nullptr ? element.button->Owner() : nullptr)}});
    });
    methods.AddWithResult("GetCloudShopCategoryLength", [this] { return engine::FieldValue(GetCloudShopCategoryLength()); });
    methods.AddWithArguments("SaveItemStatus", 3, [this, none](const engine::FieldArray& args) {
        const auto subIndex = IntArgument(args, 0);
        const auto index = IntArgument(args, 1);
        const auto status = IntArgument(args, 2);
        // The status is tested against the enum's ends before the cast, so a number outside them
        // does not reach the player's shop state.
        if (subIndex && index && status && *status >= 0 && *status <= static_cast<int>(ItemStatus::BOUGHT))
            SaveItemStatus(*subIndex, *index, static_cast<ItemStatus>(*status));
        return none;
    });
    methods.AddWithArguments("SaveButton", 3, [this, none](const engine::FieldArray& args) {
        const auto subIndex = IntArgument(args, 0);
        const auto index = IntArgument(args, 1);
        engine::GameObject* object = engine::ObjectArgument(World(), args, 2);
        // The object named by the path must carry a Button itself; without one nothing is bound.
        engine::Button* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
        if (subIndex && index && button != nullptr) SaveButton(*subIndex, *index, button);
        return none;
    });
    methods.AddWithArguments("GetShopCategoryAnimator", 1, [this, none](const engine::FieldArray& args) {
        const auto subIndex = IntArgument(args, 0);
        // An unusable index gives no value, but an index without an animator gives a null
        // reference, so the two cases can be told apart.
        if (!subIndex) return none;
        const engine::Animator* animator = GetShopCategoryAnimator(*subIndex);
        return std::optional<engine::FieldValue>(
            engine::MakeReference(animator != nullptr ? animator->Owner() : nullptr));
    });
    // The animator of the object at the path.
    methods.AddWithArguments("StartStopAnimation", 2, [this, none](const engine::FieldArray& args) {
        engine::GameObject* object = engine::ObjectArgument(World(), args, 0);
        // Only the flag is required. If the object or its animator is missing, StartStopAnimation
        // is still called, with null. setShopAnimation below differs: it is not called without an
        // object.
        if (const auto flag = IntArgument(args, 1); flag)
            StartStopAnimation(object != nullptr ? object->GetComponent<engine::Animator>() : nullptr, *flag);
        return none;
    });
    methods.AddWithArguments("setShopAnimation", 2, [this, none](const engine::FieldArray& args) {
        engine::GameObject* object = engine::ObjectArgument(World(), args, 0);
        if (const auto index = IntArgument(args, 1); object != nullptr && index) setShopAnimation(object, *index);
        return none;
    });
}

void CloudVariables::ListMissionMethods(engine::MethodList& methods) {
    // Registers a method that takes one index and returns nothing. `methods` is held by reference
    // because this helper is used only within this call; the inner function runs later and
    // therefore copies `this` and the member pointer.
    const auto byIndex = [this, &methods](const char* name, void (CloudVariables::*operation)(int)) {
        methods.AddWithArguments(name, 1, [this, operation](const engine::FieldArray& args) {
            if (const auto index = engine::IntArgument(args, 0)) (this->*operation)(*index);
            return std::optional<engine::FieldValue>{};
        });
    };
    // The counterpart for const checks. It always gives a value: a missing or unusable index reads
    // as false, just like a check that failed, and the check is then not called.
    const auto test = [this, &methods](const char* name, bool (CloudVariables::*check)(int) const) {
        methods.AddWithArguments(name, 1, [this, check](const engine::FieldArray& args) {
            const auto index = engine::IntArgument(args, 0);
            return std::optional<engine::FieldValue>(index && (this->*check)(*index));
        });
    };
    // Missions and streak missions have separate tables and lengths, so the same index means
    // different missions in the two groups of calls.
    byIndex("SetMissionAsComplete", &CloudVariables::SetMissionAsComplete);
    byIndex("SetMissionAsReceived", &CloudVariables::SetMissionAsReceived);
    byIndex("SetStreakMissionAsComplete", &CloudVariables::SetStreakMissionAsComplete);
    byIndex("SetStreakMissionAsReceived", &CloudVariables::SetStreakMissionAsReceived);
    test("checkMissionStatus", &CloudVariables::checkMissionStatus);
    test("checkStreakMissionStatus", &CloudVariables::checkStreakMissionStatus);
}

}  // namespace vortello
