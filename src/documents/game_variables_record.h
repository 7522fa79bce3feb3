#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vortello {

// The remote game variables as the cloud keeps them: a record string of "{?}"-separated parts whose
// save part holds plain "|"-separated fields at fixed positions. Positions never move; the league
// prizes (17) and the gift-code switch (18) came later, so a record may end before them.
struct GameVariablesRecord {
    static constexpr std::size_t CLOUD_HEADING_FIELDS_COUNT = 7;  // most "{?}" parts a record has
    static constexpr std::size_t SAVE_PART = 4;
    static constexpr std::size_t REQUIRED_PARTS = SAVE_PART + 1;
    static constexpr std::size_t CLOUD_FIELDS_COUNT = 20;  // most "|" fields the save part has
    static constexpr std::size_t LEAGUE_PRIZE_PLACES = 10;

    enum Field : int {
        SEZON_NAMES = 0,
        START_DATES = 1,
        END_DATES = 2,
        SHOP_ITEMS_SEZON = 3,
        SHOW_TITLE_MESSAGE = 4,
        CURRENCY = 5,
        CURRENCY_CONVERSION = 6,
        GOOGLE_ADS_ENABLED = 7,
        UNITY_ADS_ENABLED = 8,
        GAME_WEBSITE = 9,
        SHOP_WEBSITE = 10,
        FAN_PAGE_WEBSITE = 11,
        SHOW_SHOP_WEBSITE = 12,
        SHOW_FUN_PAGE_WEBSITE = 13,
        NOT_USED_14 = 14,
        NOT_USED_15 = 15,
        BONUS_CODE = 16,
        SEASON_PRICES = 17,
        SHOW_GIFT_CODE = 18,
    };
    // Fields 0 to 16 are read whatever the record's length.
    static constexpr std::size_t REQUIRED_FIELDS = BONUS_CODE + 1;

    std::size_t fieldCount = 0;
    std::vector<std::string> sezonName;
    std::vector<std::chrono::year_month_day> startDates;
    std::vector<std::chrono::year_month_day> endDates;
    int shopItemsSezon = 0;
    int showTitleMessage = 0;
    // "PLN" or "€" per season from season 1 on; empty unless field 5 lists two entries or more.
    std::vector<std::string> currency;
    // Field 6 as written and its entry count, for the log.
    std::string currencyTemp;
    std::size_t currencyTempEntries = 0;
    // One row per entry of field 6, filled three numbers a row; empty unless it lists two or more.
    std::vector<std::array<float, 3>> currencyConversion;
    int googleAdsEnabled = 1;
    int unityAdsEnabled = 1;
    std::string gameWebsite;
    std::string shopWebsite;
    std::string fanPageWebsite;
    int showShopWebsite = 0;
    int showFunPageWebsite = 0;
    int notUsed14 = 0;
    int notUsed15 = 0;
    std::string bonusCode;
    // Field 17 as written, and its "," entries read as the prizes of places 1, 2, ... in order.
    std::optional<std::string> seasonPrices;
    std::vector<std::vector<int>> leaguePrizes;
    std::optional<int> showGiftCode;

    bool Has(Field field) const { return fieldCount > static_cast<std::size_t>(field); }
    bool operator==(const GameVariablesRecord&) const = default;
};

// Why a record string was not taken. Nothing of a refused record is to be applied.
struct GameVariablesRefusal {
    enum class Kind {
        TooManyParts,
        TooFewParts,
        TooManyFields,
        TooFewFields,
        NotInteger,     // not a plain decimal int (optional "-", digits only, within int range)
        NotDecimal,     // not a finite decimal number with "." as decimal point
        NotDate,        // not a real calendar day written d.M.yyyy
        TooManyPrizes,  // a league prize entry with more places than there are
        DatesMismatch,  // start and end days, or days and names, not one per season
    };
    Kind kind = Kind::TooManyParts;
    std::size_t count = 0;             // parts or fields found, for the count kinds
    int field = -1;                    // the position, for the field kinds
    std::optional<std::size_t> entry;  // the list entry, when the field is a list

    // The reason as the log gives it after "Convert string to class failed - ". It names counts and
    // positions only, never a value of the record.
    std::string Reason() const;
    bool operator==(const GameVariablesRefusal&) const = default;
};

struct GameVariablesParse {
    std::optional<GameVariablesRecord> record;  // set when the record string was taken
    GameVariablesRefusal refusal;               // why not, otherwise

    bool Ok() const { return record.has_value(); }
};

// Reads a whole record string, or refuses it; no field is assumed, none is half read.
GameVariablesParse ParseGameVariablesRecord(std::string_view recordString);

using LeaguePrizeRow = std::array<int, GameVariablesRecord::LEAGUE_PRIZE_PLACES>;

// One row per season name: place p of season s is the p-th prize of the s-th entry of the league
// prizes where both exist, and place p of `defaultRow` otherwise.
std::vector<LeaguePrizeRow> BuildLeaguePrices(const GameVariablesRecord& record,
                                              const LeaguePrizeRow& defaultRow);

}  // namespace vortello
