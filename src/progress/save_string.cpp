#include "progress/save_string.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/date_text.h"

namespace vortello {

namespace {

bool ParseInt(std::string_view text, int& value) {
    // from_chars takes only an optional "-" and digits, whatever the locale, and reports overflow.
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc{} && ptr == end;
}

bool ParseDate(std::string_view text, LocalTime& value) {
    auto parsed = ParseDateText(text);
    if (!parsed) return false;
    value = *parsed;
    return true;
}

template <class E>
bool ParseEnum(std::string_view text, int maxValue, E& value) {
    int number = 0;
    if (!ParseInt(text, number) || number < 0 || number > maxValue) return false;
    value = static_cast<E>(number);
    return true;
}

// Calls visit for every part between single-character separators, without building a list.
template <class Visit>
bool ForEachPart(std::string_view text, char separator, Visit visit) {
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(separator, start);
        if (found == std::string_view::npos) return visit(text.substr(start));
        if (!visit(text.substr(start, found - start))) return false;
        start = found + 1;
    }
}

// An empty field is an empty list, not one empty entry.
template <class T, class ParseOne>
bool ParseList(std::string_view text, char separator, std::vector<T>& out, ParseOne parseOne) {
    out.clear();
    if (text.empty()) return true;
    out.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), separator)) + 1);
    return ForEachPart(text, separator, [&](std::string_view item) {
        T value{};
        if (!parseOne(item, value)) return false;
        out.push_back(value);
        return true;
    });
}

// Date lists mostly repeat one date; equal text is read once.
bool ParseDateList(std::string_view text, std::vector<LocalTime>& out) {
    std::string_view previousText;
    LocalTime previous{};
    return ParseList(text, ',', out, [&](std::string_view item, LocalTime& value) {
        if (!previousText.empty() && item == previousText) {
            value = previous;
            return true;
        }
        if (!ParseDate(item, value)) return false;
        previousText = item;
        previous = value;
        return true;
    });
}

bool ParseItemStatus(std::string_view text, ItemStatus& value) {
    return ParseEnum(text, static_cast<int>(ItemStatus::BOUGHT), value);
}

bool ParseRewardStatus(std::string_view text, RewardStatus& value) {
    return ParseEnum(text, static_cast<int>(RewardStatus::INACTIVE), value);
}

}  // namespace

std::vector<std::string_view> SplitText(std::string_view text, std::string_view separator, std::size_t maxParts) {
    std::vector<std::string_view> parts;
    parts.reserve(std::min<std::size_t>(maxParts + 1, 64));
    if (separator.empty()) {
        parts.push_back(text);
        return parts;
    }
    std::size_t start = 0;
    while (parts.size() <= maxParts) {
        std::size_t found = separator.size() == 1 ? text.find(separator[0], start) : text.find(separator, start);
        if (found == std::string_view::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    return parts;
}

SaveParseResult ParseSaveString(std::string_view plainText, ParsedSave& out) {
    SaveParseResult result;
    auto fields = SplitText(plainText, SAVE_SEPARATOR, CLOUD_FIELDS_COUNT);
    result.fieldCount = static_cast<int>(fields.size());
    if (result.fieldCount > CLOUD_FIELDS_COUNT) {
        result.status = SaveParseResult::Status::TooManyFields;
        return result;
    }
    if (result.fieldCount < SAVE_REQUIRED_FIELDS) {
        result.status = SaveParseResult::Status::TooFewFields;
        return result;
    }

    out = ParsedSave{};
    out.fieldCount = result.fieldCount;
    bool ok = true;
    auto check = [&](int field, bool parsed) {
        if (ok && !parsed) {
            ok = false;
            result.badField = field;
        }
    };
    auto integer = [&](int field, int& value) {
        if (ok) check(field, ParseInt(fields[static_cast<std::size_t>(field)], value));
    };
    auto date = [&](int field, LocalTime& value) {
        if (ok) check(field, ParseDate(fields[static_cast<std::size_t>(field)], value));
    };
    auto text = [&](int field) { return fields[static_cast<std::size_t>(field)]; };

    integer(SAVE_COINS, out.coins);
    integer(SAVE_LIVES_COUNT, out.livesCount);
    integer(SAVE_WALL_SPEED_COUNT, out.wallSpeedCount);
    integer(SAVE_PLANE_NUMBER, out.planeNumber);
    integer(SAVE_BACKGROUND_NUMBER, out.backgroundNumber);
    integer(SAVE_WALL_NUMBER, out.wallNumber);
    if (ok) {
        check(SAVE_SHOP_LIST, ParseList(text(SAVE_SHOP_LIST), ';', out.shopStates,
                                        [](std::string_view category, std::vector<ItemStatus>& states) {
                                            return ParseList(category, ',', states, ParseItemStatus);
                                        }));
    }
    integer(SAVE_GEMS, out.gems);
    if (ok) check(SAVE_REWARDS_STATUS, ParseList(text(SAVE_REWARDS_STATUS), ',', out.rewardsStatus, ParseRewardStatus));
    if (ok) check(SAVE_REWARDS_DATES, ParseDateList(text(SAVE_REWARDS_DATES), out.rewardsDates));
    integer(SAVE_DAILY_GEMS, out.dailyGems);
    date(SAVE_SAVE_TIME, out.saveTime);
    integer(SAVE_DAILY_COINS, out.dailyCoins);
    integer(SAVE_SLOW_DOWN_USED, out.slowDownUsedCounter);
    integer(SAVE_ADDITIONAL_LIVES_USED, out.additioanlLivesUsedCounter);
    if (ok) check(SAVE_MISSIONS_PROGRESS, ParseList(text(SAVE_MISSIONS_PROGRESS), ',', out.missionsProgress, ParseInt));
    integer(SAVE_COINS_RECEIVED, out.coinsReceived);
    integer(SAVE_GEMS_RECEIVED, out.gemsReceived);

    // The optional tail, read by the same field counts as the reader applies it.
    if (out.Has(SAVE_REWARDS_AD)) integer(SAVE_REWARDS_AD, out.rewardsAd);
    if (out.Has(SAVE_GIFT_TRIES)) integer(SAVE_GIFT_TRIES, out.giftTries);
    if (out.Has(SAVE_EMAIL_BUG_TRIES)) integer(SAVE_EMAIL_BUG_TRIES, out.emailBugTries);
    if (out.Has(SAVE_CONFIRMATION_NUMBER)) integer(SAVE_CONFIRMATION_NUMBER, out.confirmationNumber);
    if (out.Has(SAVE_SHOW_TITLE_DATE)) date(SAVE_SHOW_TITLE_DATE, out.showTitleDate);
    if (out.Has(SAVE_TUTORIAL)) integer(SAVE_TUTORIAL, out.tutorial);
    if (out.Has(SAVE_GIFT_SPAWN_DATE)) date(SAVE_GIFT_SPAWN_DATE, out.giftSpawnDate);
    if (out.Has(SAVE_COINS_OVERALL)) integer(SAVE_COINS_OVERALL, out.coinsOverall);
    if (out.Has(SAVE_GEMS_OVERALL)) integer(SAVE_GEMS_OVERALL, out.gemsOverall);
    if (out.Has(SAVE_STREAK_REWARDS_DATES)) {
        date(SAVE_STREAK_SAVE_DATE, out.streakSaveDate);
        integer(SAVE_STREAK_DAYS, out.streakDays);
        if (ok) {
            check(SAVE_STREAK_REWARDS_STATUS, ParseList(text(SAVE_STREAK_REWARDS_STATUS), ',',
                                                        out.streakRewardsStatus, ParseRewardStatus));
        }
        if (ok) {
            check(SAVE_STREAK_REWARDS_DATES,
                  ParseDateList(text(SAVE_STREAK_REWARDS_DATES), out.streakRewardsDates));
        }
    }
    if (out.Has(SAVE_REFFERAL_CODE)) out.refferalCode = std::string(text(SAVE_REFFERAL_CODE));
    if (out.Has(SAVE_WALLS_OVERALL)) integer(SAVE_WALLS_OVERALL, out.wallsOverall);
    if (out.Has(SAVE_LAST_COUNTER)) {
        for (int i = 0; i < SAVE_COUNTER_FIELDS; ++i)
            integer(SAVE_FIRST_COUNTER + i, out.counters[static_cast<std::size_t>(i)]);
    }
    if (out.Has(SAVE_REFFERAL_CLOSED)) integer(SAVE_REFFERAL_CLOSED, out.refferalClosed);
    if (out.Has(SAVE_STARTER_BONUS)) integer(SAVE_STARTER_BONUS, out.starterBonus);

    if (!ok) result.status = SaveParseResult::Status::BadField;
    return result;
}

SaveWriter::SaveWriter() {
    // A late-game save is some 1,300 characters.
    out_.resize(2048);
}

std::string SaveWriter::Take() {
    out_.resize(length_);
    length_ = 0;
    return std::move(out_);
}

char* SaveWriter::Room(std::size_t count) {
    if (out_.size() - length_ < count) out_.resize(std::max(out_.size() * 2, length_ + count));
    return out_.data() + length_;
}

void SaveWriter::Put(char c) {
    *Room(1) = c;
    ++length_;
}

void SaveWriter::NextField() {
    if (fields_ > 0) Put('|');
    ++fields_;
}

void SaveWriter::AppendInt(int value) {
    char* at = Room(kIntRoom);
    // Most stored numbers are statuses and small counters.
    if (static_cast<unsigned>(value) < 10) {
        *at = static_cast<char>('0' + value);
        ++length_;
        return;
    }
    length_ = static_cast<std::size_t>(std::to_chars(at, at + kIntRoom, value).ptr - out_.data());
}

void SaveWriter::AppendDate(LocalTime time) {
    // Same text as FormatDateText, written in place: a save holds some forty dates, most of them
    // equal, so the last one is kept ready.
    if (lastDateValid_ && time == lastDate_) {
        std::memcpy(Room(kDateLength), lastDateText_, kDateLength);
        length_ += kDateLength;
        return;
    }
    using namespace std::chrono;
    const local_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<seconds>(time - day)};
    const int year = static_cast<int>(date.year());
    if (year < 1 || year > 9999) {
        // Outside the stored form; written the long way so the reader rejects it rather than misreads it.
        const std::string text = FormatDateText(time);
        std::memcpy(Room(text.size()), text.data(), text.size());
        length_ += text.size();
        return;
    }
    char* t = lastDateText_;
    auto two = [](char* at, unsigned value) {
        at[0] = static_cast<char>('0' + value / 10 % 10);
        at[1] = static_cast<char>('0' + value % 10);
    };
    two(t, static_cast<unsigned>(date.day()));
    t[2] = '.';
    two(t + 3, static_cast<unsigned>(date.month()));
    t[5] = '.';
    two(t + 6, static_cast<unsigned>(year) / 100);
    two(t + 8, static_cast<unsigned>(year) % 100);
    t[10] = ' ';
    two(t + 11, static_cast<unsigned>(clock.hours().count()));
    t[13] = ':';
    two(t + 14, static_cast<unsigned>(clock.minutes().count()));
    t[16] = ':';
    two(t + 17, static_cast<unsigned>(clock.seconds().count()));
    lastDate_ = time;
    lastDateValid_ = true;
    std::memcpy(Room(kDateLength), lastDateText_, kDateLength);
    length_ += kDateLength;
}

void SaveWriter::Int(int value) {
    NextField();
    AppendInt(value);
}

void SaveWriter::Date(LocalTime time) {
    NextField();
    AppendDate(time);
}

void SaveWriter::Text(std::string_view text) {
    NextField();
    char* at = Room(text.size());
    for (char c : text)
        if (c != '|') *at++ = c;
    length_ = static_cast<std::size_t>(at - out_.data());
}

void SaveWriter::IntList(const std::vector<int>& values) {
    NextField();
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) Put(',');
        AppendInt(values[i]);
    }
}

void SaveWriter::DateList(const std::vector<LocalTime>& values) {
    NextField();
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) Put(',');
        AppendDate(values[i]);
    }
}

void SaveWriter::BeginNestedList() {
    NextField();
    categoryOpen_ = false;
    itemWritten_ = false;
}

void SaveWriter::NestedCategory() {
    if (categoryOpen_) Put(';');
    categoryOpen_ = true;
    itemWritten_ = false;
}

void SaveWriter::NestedItem(int value) {
    if (itemWritten_) Put(',');
    itemWritten_ = true;
    AppendInt(value);
}

}  // namespace vortello
