#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "progress/progress_enums.h"

namespace vortello {

// The record string: cloud document fields joined by "{?}", the encrypted save at position 4.
inline constexpr int CLOUD_HEADING_FIELDS_COUNT = 7;
inline constexpr std::string_view RECORD_SEPARATOR = "{?}";
inline constexpr int RECORD_SAVE_PART = 4;
// Positions 0 to 5 are always written; the referral position 6 came later.
inline constexpr int RECORD_REQUIRED_PARTS = 6;

// The plain save string: progress fields joined by "|". Positions never move; new fields are only
// appended, and a reader takes the optional tail by the number of fields present.
inline constexpr int CLOUD_FIELDS_COUNT = 49;
inline constexpr std::string_view SAVE_SEPARATOR = "|";

enum SaveField : int {
    SAVE_COINS = 0,
    SAVE_LIVES_COUNT = 1,
    SAVE_WALL_SPEED_COUNT = 2,
    SAVE_PLANE_NUMBER = 3,
    SAVE_BACKGROUND_NUMBER = 4,
    SAVE_WALL_NUMBER = 5,
    SAVE_SHOP_LIST = 6,
    SAVE_GEMS = 7,
    SAVE_REWARDS_STATUS = 8,
    SAVE_REWARDS_DATES = 9,
    SAVE_DAILY_GEMS = 10,
    SAVE_SAVE_TIME = 11,
    SAVE_DAILY_COINS = 12,
    SAVE_SLOW_DOWN_USED = 13,
    SAVE_ADDITIONAL_LIVES_USED = 14,
    SAVE_MISSIONS_PROGRESS = 15,
    SAVE_COINS_RECEIVED = 16,
    SAVE_GEMS_RECEIVED = 17,
    SAVE_REWARDS_AD = 18,
    SAVE_GIFT_TRIES = 19,
    SAVE_EMAIL_BUG_TRIES = 20,
    SAVE_CONFIRMATION_NUMBER = 21,
    SAVE_SHOW_TITLE_DATE = 22,
    SAVE_TUTORIAL = 23,
    SAVE_GIFT_SPAWN_DATE = 24,
    SAVE_COINS_OVERALL = 25,
    SAVE_GEMS_OVERALL = 26,
    SAVE_STREAK_SAVE_DATE = 27,
    SAVE_STREAK_DAYS = 28,
    SAVE_STREAK_REWARDS_STATUS = 29,
    SAVE_STREAK_REWARDS_DATES = 30,
    SAVE_REFFERAL_CODE = 31,
    SAVE_WALLS_OVERALL = 32,
    SAVE_FIRST_COUNTER = 33,  // the ad counters, the reserved counters, vipCounter, giftsCodeCounter
    SAVE_LAST_COUNTER = 46,
    SAVE_REFFERAL_CLOSED = 47,
    SAVE_STARTER_BONUS = 48,
};

// Every date is stored as "dd.MM.yyyy HH:mm:ss".
inline constexpr std::size_t SAVE_DATE_LENGTH = 19;

// Older saves end after gemsReceived; anything shorter cannot be read.
inline constexpr int SAVE_REQUIRED_FIELDS = SAVE_GEMS_RECEIVED + 1;
inline constexpr int SAVE_COUNTER_FIELDS = SAVE_LAST_COUNTER - SAVE_FIRST_COUNTER + 1;

// Splits at every separator, like a string split without removing empty parts. Stops once it holds
// maxParts + 1 parts, which is enough for the caller to see that there are too many.
std::vector<std::string_view> SplitText(std::string_view text, std::string_view separator, std::size_t maxParts);
// The same into `parts`, holding at most parts.size() of them; returns how many it holds.
std::size_t SplitTextInto(std::string_view text, std::string_view separator, std::span<std::string_view> parts);

// The values of one plain save string, checked but not yet applied. Fields past `fieldCount` and
// fields the reader skips for that count hold their zero values.
struct ParsedSave {
    int fieldCount = 0;
    int coins = 0;
    int livesCount = 0;
    int wallSpeedCount = 0;
    int planeNumber = 0;
    int backgroundNumber = 0;
    int wallNumber = 0;
    std::vector<ItemStatus> shopStates;  // every category's elements, one category after another
    std::vector<std::size_t> shopCategoryEnds;  // where each category's elements end in shopStates
    int gems = 0;
    std::vector<RewardStatus> rewardsStatus;
    std::vector<LocalTime> rewardsDates;
    int dailyGems = 0;
    LocalTime saveTime{};
    int dailyCoins = 0;
    int slowDownUsedCounter = 0;
    int additioanlLivesUsedCounter = 0;
    std::vector<int> missionsProgress;
    int coinsReceived = 0;
    int gemsReceived = 0;
    int rewardsAd = 0;
    int giftTries = 0;
    int emailBugTries = 0;
    int confirmationNumber = 0;
    LocalTime showTitleDate{};
    int tutorial = 0;
    LocalTime giftSpawnDate{};
    int coinsOverall = 0;
    int gemsOverall = 0;
    LocalTime streakSaveDate{};
    int streakDays = 0;
    std::vector<RewardStatus> streakRewardsStatus;
    std::vector<LocalTime> streakRewardsDates;
    std::string refferalCode;
    int wallsOverall = 0;
    std::array<int, SAVE_COUNTER_FIELDS> counters{};  // fields 33 to 46 in order
    int refferalClosed = 0;
    int starterBonus = 0;

    bool Has(int field) const { return fieldCount > field; }
};

struct SaveParseResult {
    enum class Status { Ok, TooManyFields, TooFewFields, BadField };
    Status status = Status::Ok;
    int fieldCount = 0;
    int badField = -1;  // with BadField: the position that could not be read

    bool Ok() const { return status == Status::Ok; }
};

// Reads every field the reader will use for the save's field count, into `out`, whose lists keep
// their room so that a reused ParsedSave reads without allocating. Integers are plain decimal with
// an optional "-" and must fit 32 bits; dates are the exact date text; enum lists hold only known
// values. Nothing is assumed about list lengths: the caller matches them to its tables.
SaveParseResult ParseSaveString(std::string_view plainText, ParsedSave& out);

// Builds a plain save string field by field, putting the separators in. Writes through a cursor into
// room it keeps ahead, so a field costs its characters and one room check, not a string append.
class SaveWriter {
public:
    SaveWriter();
    // Writes into `room`, whatever it holds, keeping what it has allocated.
    explicit SaveWriter(std::string room);

    void Int(int value) {
        NextField();
        AppendInt(value);
    }
    void Date(LocalTime time) {
        NextField();
        AppendDate(time);
    }
    // Drops "|" so that a stray character cannot shift every later field.
    void Text(std::string_view text);
    template <class E>
    void EnumList(const std::vector<E>& values) {
        NextField();
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) Put(',');
            AppendInt(static_cast<int>(values[i]));
        }
    }
    void IntList(const std::vector<int>& values);
    void DateList(const std::vector<LocalTime>& values);
    // Categories separated by ";", elements by ",".
    void BeginNestedList();
    void NestedCategory() {
        if (categoryOpen_) Put(';');
        categoryOpen_ = true;
        itemWritten_ = false;
    }
    void NestedItem(int value) {
        if (itemWritten_) Put(',');
        itemWritten_ = true;
        AppendInt(value);
    }

    int FieldCount() const { return fields_; }
    std::string Take();

private:
    // Room for the longest int, "-2147483648".
    static constexpr std::size_t kIntRoom = 12;

    // The calls per character and per number are inline; growing and long numbers are not.
    void NextField() {
        if (fields_ > 0) Put('|');
        ++fields_;
    }
    void Put(char c) {
        *Room(1) = c;
        ++length_;
    }
    // At least `count` writable characters at the cursor.
    char* Room(std::size_t count) {
        if (out_.size() - length_ < count) Grow(count);
        return out_.data() + length_;
    }
    void Grow(std::size_t count);
    void AppendInt(int value) {
        // Most stored numbers are statuses and small counters.
        if (static_cast<unsigned>(value) < 10) {
            Put(static_cast<char>('0' + value));
            return;
        }
        AppendLongInt(value);
    }
    void AppendLongInt(int value);
    // A save holds some forty dates, most of them equal, so the last one's text is kept ready.
    void AppendDate(LocalTime time) {
        if (lastDateValid_ && time == lastDate_)
            AppendLastDate();
        else
            AppendNewDate(time);
    }
    void AppendLastDate() {
        std::memcpy(Room(SAVE_DATE_LENGTH), lastDateText_, SAVE_DATE_LENGTH);
        length_ += SAVE_DATE_LENGTH;
    }
    void AppendNewDate(LocalTime time);

    std::string out_;  // written up to length_, room after it
    std::size_t length_ = 0;
    LocalTime lastDate_{};
    char lastDateText_[SAVE_DATE_LENGTH] = {};
    bool lastDateValid_ = false;
    int fields_ = 0;
    bool categoryOpen_ = false;
    bool itemWritten_ = false;
};

}  // namespace vortello
