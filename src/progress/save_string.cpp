#include "progress/save_string.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "platform/date_text.h"

namespace vortello {

namespace {

bool IsDigit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

std::size_t CountFieldSeparators(std::string_view text) {
    // Summed in blocks whose counts fit a byte, so the compiler keeps them in byte-wide vector lanes.
    constexpr std::size_t kBlock = 255;
    std::size_t count = 0;
    for (std::size_t start = 0; start < text.size(); start += kBlock) {
        const std::size_t end = std::min(text.size(), start + kBlock);
        std::uint8_t block = 0;
        for (std::size_t i = start; i < end; ++i) block = static_cast<std::uint8_t>(block + (text[i] == '|'));
        count += block;
    }
    return count;
}

// Reads a plain save string front to back. Every value is read where it stands and must be followed
// by the separator its list allows, so no field or item is cut out first: "12a" fails where the "a"
// stands, as it failed when the item was cut out and read whole.
class SaveCursor {
public:
    explicit SaveCursor(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    // Passes the "|" that ends a field; the last field ends with the text.
    bool EndField() {
        if (at_ == end_) return true;
        if (*at_ != '|') return false;
        ++at_;
        return true;
    }
    bool AtCategoryEnd() const { return at_ == end_ || *at_ == '|' || *at_ == ';'; }
    bool Take(char c) {
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }
    std::string_view Field() {
        const char* bar = static_cast<const char*>(std::memchr(at_, '|', static_cast<std::size_t>(end_ - at_)));
        const char* fieldEnd = bar != nullptr ? bar : end_;
        const std::string_view field(at_, static_cast<std::size_t>(fieldEnd - at_));
        at_ = bar != nullptr ? bar + 1 : end_;
        return field;
    }

    // Plain decimal with an optional "-", within 32 bits: from_chars takes exactly that, whatever
    // the locale, and reports overflow.
    bool Int(int& value) {
        // Most stored numbers are single digits: statuses and small counters.
        if (at_ != end_ && IsDigit(*at_) && (at_ + 1 == end_ || !IsDigit(at_[1]))) {
            value = *at_++ - '0';
            return true;
        }
        auto [ptr, error] = std::from_chars(at_, end_, value);
        at_ = ptr;
        return error == std::errc{};
    }
    // Passes a run of single-digit values each followed by `separator`, the usual shape of a status
    // list, handing each over; stops before anything else, which is then read the general way.
    template <class E>
    void DigitRun(char separator, E maxValue, std::vector<E>& out) {
        const char top = static_cast<char>('0' + static_cast<int>(maxValue));
        while (end_ - at_ >= 2 && at_[0] >= '0' && at_[0] <= top && at_[1] == separator) {
            out.push_back(static_cast<E>(at_[0] - '0'));
            at_ += 2;
        }
    }
    template <class E>
    bool Enum(E maxValue, E& value) {
        int number = 0;
        if (!Int(number) || number < 0 || number > static_cast<int>(maxValue)) return false;
        value = static_cast<E>(number);
        return true;
    }
    // The exact date text. A shorter item holds a separator within these characters, which the date
    // text never does, and a longer one is caught by the separator check after it.
    bool Date(LocalTime& value) {
        if (static_cast<std::size_t>(end_ - at_) < SAVE_DATE_LENGTH) return false;
        // Saves repeat one date many times over; equal text is read once.
        if (lastDate_ != nullptr && std::memcmp(at_, lastDate_, SAVE_DATE_LENGTH) == 0) {
            value = lastDateValue_;
        } else {
            const auto parsed = ParseDateText(std::string_view(at_, SAVE_DATE_LENGTH));
            if (!parsed) return false;
            value = *parsed;
            lastDate_ = at_;
            lastDateValue_ = value;
        }
        at_ += SAVE_DATE_LENGTH;
        return true;
    }

private:
    const char* at_;
    const char* end_;
    const char* lastDate_ = nullptr;
    LocalTime lastDateValue_{};
};

// Items separated by ",", up to the end of the field; an empty field is an empty list.
template <class T, class ReadOne>
bool ReadList(SaveCursor& cursor, std::vector<T>& out, ReadOne readOne) {
    if (cursor.EndField()) return true;
    do {
        T value{};
        if (!readOne(value)) return false;
        out.push_back(value);
    } while (cursor.Take(','));
    return cursor.EndField();
}

// Status items separated by ",", at least one.
template <class E>
bool ReadStatusItems(SaveCursor& cursor, E maxValue, std::vector<E>& out) {
    do {
        cursor.DigitRun(',', maxValue, out);
        E value{};
        if (!cursor.Enum(maxValue, value)) return false;
        out.push_back(value);
    } while (cursor.Take(','));
    return true;
}

template <class E>
bool ReadStatusList(SaveCursor& cursor, E maxValue, std::vector<E>& out) {
    if (cursor.EndField()) return true;
    return ReadStatusItems(cursor, maxValue, out) && cursor.EndField();
}

// Categories separated by ";", their elements by ","; an empty category is an empty list.
bool ReadShopStates(SaveCursor& cursor, ParsedSave& out) {
    if (cursor.EndField()) return true;
    do {
        if (!cursor.AtCategoryEnd() && !ReadStatusItems(cursor, ItemStatus::BOUGHT, out.shopStates)) return false;
        out.shopCategoryEnds.push_back(out.shopStates.size());
    } while (cursor.Take(';'));
    return cursor.EndField();
}

// Hands over the parts between separators, maxParts + 1 at most.
template <class Add>
void SplitParts(std::string_view text, std::string_view separator, std::size_t maxParts, Add add) {
    if (separator.empty()) {
        add(text);
        return;
    }
    std::size_t start = 0;
    for (std::size_t count = 0; count <= maxParts; ++count) {
        const std::size_t found =
            separator.size() == 1 ? text.find(separator[0], start) : text.find(separator, start);
        if (found == std::string_view::npos) {
            add(text.substr(start));
            return;
        }
        add(text.substr(start, found - start));
        start = found + separator.size();
    }
}

// Zero values everywhere, with the room of the lists kept for the next save.
void ResetKeepingRoom(ParsedSave& out) {
    ParsedSave fresh;
    auto keep = [](auto& to, auto& from) {
        to = std::move(from);
        to.clear();
    };
    keep(fresh.shopStates, out.shopStates);
    keep(fresh.shopCategoryEnds, out.shopCategoryEnds);
    keep(fresh.rewardsStatus, out.rewardsStatus);
    keep(fresh.rewardsDates, out.rewardsDates);
    keep(fresh.missionsProgress, out.missionsProgress);
    keep(fresh.streakRewardsStatus, out.streakRewardsStatus);
    keep(fresh.streakRewardsDates, out.streakRewardsDates);
    keep(fresh.refferalCode, out.refferalCode);
    out = std::move(fresh);
}

}  // namespace

std::vector<std::string_view> SplitText(std::string_view text, std::string_view separator, std::size_t maxParts) {
    std::vector<std::string_view> parts;
    parts.reserve(std::min<std::size_t>(maxParts + 1, 64));
    SplitParts(text, separator, maxParts, [&](std::string_view part) { parts.push_back(part); });
    return parts;
}

std::size_t SplitTextInto(std::string_view text, std::string_view separator, std::span<std::string_view> parts) {
    if (parts.empty()) return 0;
    std::size_t count = 0;
    SplitParts(text, separator, parts.size() - 1, [&](std::string_view part) { parts[count++] = part; });
    return count;
}

SaveParseResult ParseSaveString(std::string_view plainText, ParsedSave& out) {
    SaveParseResult result;
    // Counted like a split that stops one past the most fields a save can have.
    const std::size_t separators = CountFieldSeparators(plainText);
    result.fieldCount = static_cast<int>(std::min<std::size_t>(separators + 1, CLOUD_FIELDS_COUNT + 1));
    if (result.fieldCount > CLOUD_FIELDS_COUNT) {
        result.status = SaveParseResult::Status::TooManyFields;
        return result;
    }
    if (result.fieldCount < SAVE_REQUIRED_FIELDS) {
        result.status = SaveParseResult::Status::TooFewFields;
        return result;
    }

    ResetKeepingRoom(out);
    out.fieldCount = result.fieldCount;
    SaveCursor cursor(plainText);
    // Fields are read in order, so the first one that fails is the one reported.
    int field = 0;
    auto read = [&](bool parsed) {
        if (!parsed) return false;
        ++field;
        return true;
    };
    auto integer = [&](int& value) { return read(cursor.Int(value) && cursor.EndField()); };
    auto date = [&](LocalTime& value) { return read(cursor.Date(value) && cursor.EndField()); };
    auto dateItem = [&](LocalTime& value) { return cursor.Date(value); };
    auto intItem = [&](int& value) { return cursor.Int(value); };

    const bool ok = [&] {
        if (!integer(out.coins) || !integer(out.livesCount) || !integer(out.wallSpeedCount) ||
            !integer(out.planeNumber) || !integer(out.backgroundNumber) || !integer(out.wallNumber) ||
            !read(ReadShopStates(cursor, out)) || !integer(out.gems) ||
            !read(ReadStatusList(cursor, RewardStatus::INACTIVE, out.rewardsStatus)) ||
            !read(ReadList(cursor, out.rewardsDates, dateItem)) || !integer(out.dailyGems) ||
            !date(out.saveTime) || !integer(out.dailyCoins) || !integer(out.slowDownUsedCounter) ||
            !integer(out.additioanlLivesUsedCounter) || !read(ReadList(cursor, out.missionsProgress, intItem)) ||
            !integer(out.coinsReceived) || !integer(out.gemsReceived))
            return false;

        // The optional tail, read by the same field counts as the reader applies it. A count that
        // leaves a field unread leaves every later one unread too, so reading never skips a field.
        if (out.Has(SAVE_REWARDS_AD) && !integer(out.rewardsAd)) return false;
        if (out.Has(SAVE_GIFT_TRIES) && !integer(out.giftTries)) return false;
        if (out.Has(SAVE_EMAIL_BUG_TRIES) && !integer(out.emailBugTries)) return false;
        if (out.Has(SAVE_CONFIRMATION_NUMBER) && !integer(out.confirmationNumber)) return false;
        if (out.Has(SAVE_SHOW_TITLE_DATE) && !date(out.showTitleDate)) return false;
        if (out.Has(SAVE_TUTORIAL) && !integer(out.tutorial)) return false;
        if (out.Has(SAVE_GIFT_SPAWN_DATE) && !date(out.giftSpawnDate)) return false;
        if (out.Has(SAVE_COINS_OVERALL) && !integer(out.coinsOverall)) return false;
        if (out.Has(SAVE_GEMS_OVERALL) && !integer(out.gemsOverall)) return false;
        if (out.Has(SAVE_STREAK_REWARDS_DATES)) {
            if (!date(out.streakSaveDate) || !integer(out.streakDays) ||
                !read(ReadStatusList(cursor, RewardStatus::INACTIVE, out.streakRewardsStatus)) ||
                !read(ReadList(cursor, out.streakRewardsDates, dateItem)))
                return false;
        }
        if (out.Has(SAVE_REFFERAL_CODE)) {
            out.refferalCode.assign(cursor.Field());
            ++field;
        }
        if (out.Has(SAVE_WALLS_OVERALL) && !integer(out.wallsOverall)) return false;
        if (out.Has(SAVE_LAST_COUNTER)) {
            for (int& counter : out.counters)
                if (!integer(counter)) return false;
        }
        if (out.Has(SAVE_REFFERAL_CLOSED) && !integer(out.refferalClosed)) return false;
        if (out.Has(SAVE_STARTER_BONUS) && !integer(out.starterBonus)) return false;
        return true;
    }();
    if (!ok) {
        result.status = SaveParseResult::Status::BadField;
        result.badField = field;
    }
    return result;
}

SaveWriter::SaveWriter() : SaveWriter(std::string{}) {}

SaveWriter::SaveWriter(std::string room) : out_(std::move(room)) {
    // A late-game save is some 1,300 characters.
    out_.resize(std::max<std::size_t>(out_.capacity(), 2048));
}

std::string SaveWriter::Take() {
    out_.resize(length_);
    length_ = 0;
    return std::move(out_);
}

void SaveWriter::Grow(std::size_t count) {
    out_.resize(std::max(out_.size() * 2, length_ + count));
}

void SaveWriter::AppendLongInt(int value) {
    char* at = Room(kIntRoom);
    length_ = static_cast<std::size_t>(std::to_chars(at, at + kIntRoom, value).ptr - out_.data());
}

void SaveWriter::AppendNewDate(LocalTime time) {
    // Same text as FormatDateText, written in place.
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
    AppendLastDate();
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

}  // namespace vortello
