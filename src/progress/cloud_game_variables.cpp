/*
 * Turns the cloud's game variables record into the fields, labels and settings that depend on it.
 * LoadGameDataCallback hands the text to ConvertStringToClass, which parses the whole record and
 * calls Apply when the parse succeeded; isGameDataLoaded goes up afterwards, also after a refusal.
 * Apply keeps a fixed order, because currentSezon, found first from the dates, decides what the
 * ranking panel and prize labels show, and the labels also read the currency tables. It also
 * writes two local settings and the shop season and league prices in Configuration. Scene
 * references may be null; the clock, log and settings services must be there.
 */
#include "progress/cloud_game_variables.h"

#include <charconv>
#include <chrono>
#include <optional>
#include <string>

#include "engine/field_table.h"
#include "engine/inspector.h"
#include "platform/date_text.h"
#include "progress/configuration.h"

namespace vortello {

namespace {

constexpr const char* kHighScoreTypeKey = "HighScoreType";
constexpr const char* kBackgroundSezonKey = "BackgroundSezon";
constexpr const char* kConvertFailed = "App: Save data: Convert string to class failed - ";

LocalTime DayStart(std::chrono::year_month_day day) {
    return LocalTime{std::chrono::local_days{day}};
}

// Expects the start of a day: 31 March 00:00:00 becomes 31 March 23:59:59, while any later time
// would spill into 1 April.
LocalTime LastSecondOf(LocalTime day) {
    using namespace std::chrono;
    return day + hours{23} + minutes{59} + seconds{59};
}

// Gives the shortest text that reads back as the same float, so 12.5 becomes "12.5" and 100
// becomes "100", with a decimal point whatever the locale. to_chars writes no closing zero, hence
// the end taken from written.ptr.
std::string Number(float value) {
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

// Rows are parted by semicolons and places by commas, so two rows read "100,50,25;10,5,2.5" in the
// log.
std::string Described(const std::vector<std::array<float, 3>>& table) {
    if (table.empty()) return "none";
    std::string text;
    for (const auto& row : table) {
        if (!text.empty()) text += ';';
        text += Number(row[0]) + ',' + Number(row[1]) + ',' + Number(row[2]);
    }
    return text;
}

// Scene references left unset by the designer end here, so callers need no null test of their own.
void SetShown(engine::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

void SetShown(engine::Text* label, bool shown) {
    if (label != nullptr) SetShown(label->Owner(), shown);
}

engine::FieldValue DateList(const std::vector<LocalTime>& dates) {
    engine::FieldArray texts;
    for (LocalTime date : dates) texts.emplace_back(FormatDateText(date));
    return engine::FieldValue(std::move(texts));
}

// All or nothing: every entry must be the game's date text.
bool SetDateList(std::vector<LocalTime>& dates, const engine::FieldValue& value) {
    const auto* texts = std::get_if<engine::FieldArray>(&value.value);
    if (texts == nullptr) return false;
    // Dates are gathered aside first: if the third entry is unreadable, `dates` keeps its old
    // content. The length is free, and an empty array empties the list.
    std::vector<LocalTime> parsed;
    for (const engine::FieldValue& entry : *texts) {
        const std::string* text = entry.AsString();
        const auto date = text != nullptr ? ParseDateText(*text) : std::nullopt;
        if (!date) return false;
        parsed.push_back(*date);
    }
    dates = std::move(parsed);
    return true;
}

}  // namespace

LocalTime CloudGameVariables::NoCountdownTarget() {
    using namespace std::chrono;
    // A fixed day in the past, so a countdown to it has already run out.
    return LastSecondOf(DayStart(year{1991} / January / 4));
}

void CloudGameVariables::DeclareFields(engine::FieldTable& fields) {
    fields.Add("isGameDataLoaded", isGameDataLoaded);
    fields.Add("sezonName", sezonName);
    fields.AddCustom(
        "startDates", [this] { return DateList(startDates); },
        [this](const engine::FieldValue& value) { return SetDateList(startDates, value); });
    fields.AddCustom(
        "endDates", [this] { return DateList(endDates); },
        [this](const engine::FieldValue& value) { return SetDateList(endDates, value); });
    fields.Add("currentSezon", currentSezon);
    fields.Add("shopItemsSezon", shopItemsSezon);
    fields.Add("showTitleMessage", showTitleMessage);
    fields.Add("currency", currency);
    // Offered for reading only, one inner array of three numbers per season row; the table changes
    // through ReadCurrencies.
    fields.AddReadOnly("currencyConversion", [this] {
        engine::FieldArray rows;
        for (const auto& row : currencyConversion)
            rows.emplace_back(engine::FieldArray{row[0], row[1], row[2]});
        return engine::FieldValue(std::move(rows));
    });
    fields.Add("googleAdsEnabled", googleAdsEnabled);
    fields.Add("unityAdsEnabled", unityAdsEnabled);
    fields.Add("gameWebsite", gameWebsite);
    fields.Add("shopWebsite", shopWebsite);
    fields.Add("showShopWebsite", showShopWebsite);
    fields.Add("fanPageWebsite", fanPageWebsite);
    fields.Add("showFunPageWebsite", showFunPageWebsite);
    fields.Add("bonusCode", bonusCode);
    fields.Add("seasonPrices", seasonPrices);
    fields.Add("showGiftCode", showGiftCode);
    fields.AddCustom(
        "leagueCountdownTarget", [this] { return engine::FieldValue(FormatDateText(leagueCountdownTarget)); },
        [this](const engine::FieldValue& value) {
            const std::string* text = value.AsString();
            const auto parsed = text != nullptr ? ParseDateText(*text) : std::nullopt;
            // Text that is missing or not a date is answered with false and leaves the target as
            // it was.
            if (parsed) leagueCountdownTarget = *parsed;
            return parsed.has_value();
        });
    fields.Add("price1", price1);
    fields.Add("price2", price2);
    fields.Add("price3", price3);
    fields.Add("sezonObj", sezonObj);
    fields.Add("highScorePanel", highScorePanel);
}

void CloudGameVariables::ListMethods(engine::MethodList& methods) {
    methods.AddWithArguments("ConvertStringToClass", 1, [this](const engine::FieldArray& args) {
        if (const std::string* text = args.empty() ? nullptr : args[0].AsString())
            ConvertStringToClass(*text);
        return std::optional<engine::FieldValue>{};
    });
    // The load callback's other arguments are not used.
    methods.AddWithArguments("LoadGameDataCallback", 2, [this](const engine::FieldArray& args) {
        const std::string* userId = engine::TextArgument(args, 0);
        const std::string* saveData = engine::TextArgument(args, 1);
        // An argument that is missing or not text yields no value and loads nothing, whereas a
        // real call yields the callback's own false.
        if (userId == nullptr || saveData == nullptr) return std::optional<engine::FieldValue>{};
        return std::optional<engine::FieldValue>(LoadGameDataCallback(*userId, *saveData, nullptr, 0));
    });
}


void CloudGameVariables::Awake() {
    ClaimInstance(this);
    isGameDataLoaded = false;
}

void CloudGameVariables::OnDestroy() {
    ReleaseInstance(this);
}

bool CloudGameVariables::LoadGameDataCallback(const std::string&, const std::string& saveData,
                                              engine::GameObject*, int) {
    // The fields are filled before the flag goes up, so whoever waits on isGameDataLoaded does not
    // read half-applied values.
    ConvertStringToClass(saveData);
    isGameDataLoaded = true;
    // The save key is taken out first, so that it does not end up in the log.
    Info("Game data loaded: " + Configuration::WithoutSaveKey(saveData));
    // The answer is false for accepted and refused records alike; it says nothing about success.
    return false;
}

void CloudGameVariables::NoRecordFound() {
    Error("App: Game data: the cloud holds no game variables record; the defaults apply");
    isGameDataLoaded = true;
}

void CloudGameVariables::ConvertStringToClass(const std::string& saveString) {
    // Parsing finishes before any field is touched, which is what makes a refused record leave
    // everything as it was.
    const GameVariablesParse parsed = ParseGameVariablesRecord(saveString);
    if (!parsed.Ok()) {
        Error(kConvertFailed + parsed.refusal.Reason());
        return;
    }
    Apply(*parsed.record);
}

void CloudGameVariables::Apply(const GameVariablesRecord& record) {
    // Has to come first: the panel, the labels and the log line all read currentSezon. The line
    // below it can still show -1, since ShowRankingPanel turns that into 0 afterwards.
    FindCurrentSezon(record);
    Info("App: Save data: Current sezon" + std::to_string(currentSezon));
    ShowRankingPanel();
    ApplyShopSeason(record.shopItemsSezon);
    showTitleMessage = record.showTitleMessage;
    ReadCurrencies(record);
    ShowPrizeLabels();
    ReadLinksAndSwitches(record);
    // A record without season prices ends here, so the league prices, seasonPrices and
    // showGiftCode keep their earlier values.
    if (!record.Has(GameVariablesRecord::SEASON_PRICES)) return;
    BuildLeaguePrices(record);
    if (record.showGiftCode) showGiftCode = *record.showGiftCode;
}

// Season 0 is the all-time ranking and never runs by date; of several running seasons the last wins.
void CloudGameVariables::FindCurrentSezon(const GameVariablesRecord& record) {
    sezonName = record.sezonName;
    startDates.clear();
    for (const auto day : record.startDates) startDates.push_back(DayStart(day));
    // -1 stands for "no season is running" until ShowRankingPanel has looked at it.
    currentSezon = -1;
    const LocalTime today = Today();
    endDates.clear();
    for (const auto day : record.endDates) endDates.push_back(DayStart(day));
    // Stops at the shorter list: with four start dates and three end dates, seasons 1 and 2 are
    // tested.
    for (std::size_t i = 1; i < startDates.size() && i < endDates.size(); ++i) {
        // Both ends count, because all three values are day starts. A season ending on 31 March
        // still runs that evening, as Today is then 31 March 00:00, and its countdown aims at
        // 23:59:59. With no match the countdown target stays unchanged.
        if (startDates[i] <= today && today <= endDates[i]) {
            currentSezon = static_cast<int>(i);
            leagueCountdownTarget = LastSecondOf(endDates[i]);
        }
    }
}

void CloudGameVariables::ShowRankingPanel() {
    // Falls back to the all-time ranking when there are dates but none fits today. With either
    // date list empty, currentSezon stays -1 and the panel is shown.
    if (currentSezon == -1 && !startDates.empty() && !endDates.empty()) {
        currentSezon = 0;
        SetShown(highScorePanel, false);
        // Not saved here; Apply calls ApplyShopSeason next, which saves the settings.
        services_->settings->SetInt(kHighScoreTypeKey, 0);
    } else {
        SetShown(highScorePanel, true);
    }
}

void CloudGameVariables::ApplyShopSeason(int sezon) {
    shopItemsSezon = sezon;
    services_->settings->SetInt(kBackgroundSezonKey, sezon);
    // A failed save is only logged, and the season still applies to this run through
    // Configuration.
    if (!services_->settings->Save()) Error("App: CloudGameVariables: Local settings could not be stored");
    Configuration::ApplyShopSeason(sezon);
}

void CloudGameVariables::ReadCurrencies(const GameVariablesRecord& record) {
    currency = record.currency;
    Info("App: Save data: Currency temp split " + std::to_string(record.currencyTempEntries));
    Info("App: Save data: Currency temp " + record.currencyTemp);
    if (record.currencyTempEntries >= 2) Info("App: Save data: Currency temp inside");
    currencyConversion = record.currencyConversion;
    Info("App: Save data: Currency " + Described(currencyConversion));
}

// A season's money prizes are shown only where both tables reach its row.
bool CloudGameVariables::CurrentSezonHasMoneyPrizes() const {
    // Seasons 0 and -1 leave here, which keeps the subtraction below from going negative. Season 2
    // reads row 1, so both tables need at least two rows.
    if (currentSezon <= 0 || currency.empty() || currencyConversion.empty()) return false;
    const auto row = static_cast<std::size_t>(currentSezon - 1);
    return currencyConversion.size() * 3 >= static_cast<std::size_t>(currentSezon) &&
           row < currencyConversion.size() && row < currency.size();
}

void CloudGameVariables::ShowPrizeLabels() {
    engine::Text* labels[] = {price1, price2, price3};
    if (CurrentSezonHasMoneyPrizes()) {
        const auto row = static_cast<std::size_t>(currentSezon - 1);
        // The season's currency entry picks the unit: "PLN" gives złoty, any other text gives
        // euros.
        const std::string unit = currency[row] == "PLN" ? " zł" : " €";
        for (std::size_t place = 0; place < 3; ++place) {
            if (labels[place] != nullptr) labels[place]->text = Number(currencyConversion[row][place]) + unit;
            SetShown(labels[place], true);
        }
        SetShown(sezonObj, false);
        return;
    }
    for (engine::Text* label : labels) SetShown(label, false);
    // Without money prizes the season's name takes the labels' place; an index outside sezonName,
    // -1 included, gives an empty text.
    const bool named = currentSezon >= 0 && static_cast<std::size_t>(currentSezon) < sezonName.size();
    if (sezonObj != nullptr) sezonObj->text = named ? sezonName[static_cast<std::size_t>(currentSezon)] : "";
    SetShown(sezonObj, true);
}

void CloudGameVariables::ReadLinksAndSwitches(const GameVariablesRecord& record) {
    googleAdsEnabled = record.googleAdsEnabled;
    unityAdsEnabled = record.unityAdsEnabled;
    // Addresses are taken over as text; the rule that only http and https ones open is kept by the
    // WebBrowser adapters.
    gameWebsite = record.gameWebsite;
    shopWebsite = record.shopWebsite;
    fanPageWebsite = record.fanPageWebsite;
    showShopWebsite = record.showShopWebsite;
    showFunPageWebsite = record.showFunPageWebsite;
    bonusCode = record.bonusCode;
}

void CloudGameVariables::BuildLeaguePrices(const GameVariablesRecord& record) {
    seasonPrices = record.seasonPrices.value_or(std::string{});
    // The namespace is spelled out because this method's own name hides the free function that
    // builds the table.
    Configuration::leaguePrices() = vortello::BuildLeaguePrices(record, Configuration::leagePrices);
}

LocalTime CloudGameVariables::Today() const {
    // Drops the time of day, which FindCurrentSezon needs for its last day to count.
    return LocalTime{CalendarDay(services_->clock->LocalNow())};
}

void CloudGameVariables::Info(std::string_view line) const {
    services_->log->Info(line);
}

void CloudGameVariables::Error(std::string_view line) const {
    services_->log->Error(line);
}

}  // namespace vortello
