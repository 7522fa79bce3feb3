/*
 * Converts document fields to JSON text and back, orders the values in both forms, and reads a
 * seed into a list of documents. Writing goes through a JSON tree after a check of the years.
 * Reading has two paths: a tolerant one over a parsed tree, and a strict one that walks the text
 * and gives up on anything unusual. The two comparisons, one on tree values and one on typed
 * values, must rank types alike, so a change to one needs the same change in the other. Failures
 * come back as an empty result, in most cases with a reason in the caller's string.
 */
#include "documents/document_json.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

#include "documents/bounded_json.h"

namespace vortello {

namespace {

using namespace std::chrono;

// These bounds keep the year four digits wide. FormatTimestamp prints it and ParseTimestamp reads
// it at that width, and a year 10000 would shift every later position and sort as text before
// 9999.
constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;

bool InStorableYears(Timestamp time) {
    const int year = static_cast<int>(year_month_day(floor<days>(time)).year());
    return year >= kMinYear && year <= kMaxYear;
}

// Stops at the first field that cannot be stored and names it; `problem` is left untouched when
// all can.
bool FieldsStorable(const DocumentFields& fields, std::string& problem) {
    for (const auto& [name, value] : fields) {
        const Timestamp* time = std::get_if<Timestamp>(&value);
        if (time != nullptr && !InStorableYears(*time)) {
            problem = "field \"" + name + "\" holds a time outside the years 1 to 9999";
            return false;
        }
    }
    return true;
}

// Reads `count` decimal digits at `at`; -1 when any is not a digit.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    int number = 0;
    // There is no bounds check here: the caller makes sure `at + count` lies within the text. The
    // counts used are at most 4, so the number cannot overflow.
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        number = number * 10 + (text[i] - '0');
    }
    return number;
}

// Needs a text of at least 19 characters, which ParseTimestamp checks first. Index 19 is read only
// when the text is longer than that.
bool SeparatorsAt(std::string_view text) {
    return text[4] == '-' && text[7] == '-' && text[10] == ' ' && text[13] == ':' && text[16] == ':' &&
           (text.size() == 19 || text[19] == '.');
}

// The result points into `json`, so it lasts only as long as that value stays unchanged. A second
// member beside the tag makes it an ordinary object, and the text itself is not checked to be a
// real time.
const DocumentJson* TimeText(const DocumentJson& json) {
    if (!json.is_object() || json.size() != 1) return nullptr;
    auto found = json.find(kTimeTag);
    if (found == json.end() || !found->is_string()) return nullptr;
    return &*found;
}

// The order of the enumerators is the sort order across types, because CompareStored compares them
// directly. ValueRank gives the same positions as numbers, from Missing as 0 to Text as 4.
enum class Kind { Missing, Boolean, Number, Time, Text, Other };

Kind KindOf(const DocumentJson* value) {
    if (value == nullptr) return Kind::Missing;
    if (value->is_boolean()) return Kind::Boolean;
    if (value->is_number()) return Kind::Number;
    if (value->is_string()) return Kind::Text;
    if (TimeText(*value) != nullptr) return Kind::Time;
    return Kind::Other;
}

// Gives -1, 0 or 1 and needs only `<` of the type, so it serves kinds, ranks, texts, times and
// JSON values alike.
template <class T>
int Compare(const T& left, const T& right) {
    if (left < right) return -1;
    return right < left ? 1 : 0;
}

// A value for a message. Printing recurses, and a stored document may come from any program.
std::string Shown(const DocumentJson& json) {
    if (!NestsWithin(json, kMaxJsonNesting))
        return "a value nested deeper than " + std::to_string(kMaxJsonNesting) + " levels";
    // The replace handler puts a substitute character for invalid UTF-8; the default one would
    // throw while a message is being made.
    return json.dump(-1, ' ', false, DocumentJson::error_handler_t::replace);
}

// Stricter than FieldsFromJson, which leaves a bad field out and goes on: here one bad field
// refuses the document, and only the first problem is reported, after `where`.
std::optional<DocumentFields> SeedFields(const DocumentJson& object, const std::string& where,
                                         std::string& problem) {
    if (!object.is_object()) {
        problem = where + " is not an object of fields";
        return std::nullopt;
    }
    std::vector<std::string> problems;
    DocumentFields fields = FieldsFromJson(object, problems);
    if (!problems.empty()) {
        problem = where + ": " + problems.front();
        return std::nullopt;
    }
    return fields;
}

// Reads the flat objects FieldsToJsonText writes, one character at a time, without a JSON tree.
class PlainReader {
public:
    // Keeps only a view, so the text must outlive the reader.
    explicit PlainReader(std::string_view text) : text_(text) {}

    // `only` empty: every field; otherwise the others are checked as closely and left out.
    std::optional<DocumentFields> Fields(const std::vector<std::string>& only) {
        DocumentFields fields;
        // One list, sized once: there is a colon after each name (times and texts may add a few).
        fields.reserve(only.empty() ? static_cast<std::size_t>(std::count(text_.begin(), text_.end(), ':'))
                                    : only.size());
        if (!Take('{')) return std::nullopt;
        // The empty object is settled before the loop, so inside it a name must follow each comma
        // and `{"a":1,}` is refused.
        if (Take('}')) return End() ? std::optional(std::move(fields)) : std::nullopt;
        do {
            // String appends to what it is given, so the last name has to go first.
            name_.clear();
            if (!String(true, name_) || !Take(':')) return std::nullopt;
            if (!only.empty() && std::find(only.begin(), only.end(), name_) == only.end()) {
                DocumentValue skipped;
                if (!Value(false, skipped)) return std::nullopt;
                // In a do-while loop this jumps to the condition, so the comma after a skipped
                // value is still taken.
                continue;
            }
            // Made in its place in the list, the value read straight into it.
            const auto [field, added] = fields.try_emplace(name_);
            // A name already in the list ends the quick read instead of choosing between its two
            // values.
            if (!added || !Value(true, field->second)) return std::nullopt;
        } while (Take(','));
        if (!Take('}') || !End()) return std::nullopt;
        return fields;
    }

private:
    void Blanks() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\t' || text_[at_] == '\r'))
            ++at_;
    }
    // Blanks are passed even when the wanted character is not there, but nothing else is, so the
    // caller can try another character next.
    bool Take(char wanted) {
        Blanks();
        if (at_ >= text_.size() || text_[at_] != wanted) return false;
        ++at_;
        return true;
    }
    // What follows the word is not looked at: `truex` passes here and fails at the next comma or
    // brace. The position must not be past the end, or substr throws.
    bool TakeWord(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    bool End() {
        Blanks();
        return at_ == text_.size();
    }

    // A value left out is read as closely, without keeping its text.
    bool Value(bool keep, DocumentValue& value) {
        Blanks();
        if (at_ >= text_.size()) return false;
        const char first = text_[at_];
        // The value becomes a text first and is then filled in place, which saves a copy. A failed
        // read can leave it half filled, but then Fields drops the whole list.
        if (first == '"') return String(keep, value.emplace<std::string>());
        if (TakeWord("true")) {
            value = true;
            return true;
        }
        if (TakeWord("false")) {
            value = false;
            return true;
        }
        // Whatever is not an object is tried as an integer, so `null` and lists fail there for
        // want of a digit.
        std::optional<DocumentValue> read = first == '{' ? Time() : Integer();
        if (!read) return false;
        value = std::move(*read);
        return true;
    }

    std::optional<DocumentValue> Time() {
        // Steps over the brace that Value has seen but not taken.
        ++at_;
        std::string tag, text;
        if (!String(true, tag) || tag != kTimeTag || !Take(':')) return std::nullopt;
        if (!String(true, text) || !Take('}')) return std::nullopt;
        // ParseTimestamp also accepts whole seconds. "2026-06-01 12:00:00" would give the same
        // time as "2026-06-01 12:00:00.000" yet sort before it as text, hence the length test
        // below.
        std::optional<Timestamp> time = ParseTimestamp(text);
        // Only the form the writer makes, so the stored text and the time it reads as order alike.
        if (!time || text.size() != 23) return std::nullopt;
        return DocumentValue(*time);
    }

    std::optional<DocumentValue> Integer() {
        std::int32_t number = 0;
        const char* begin = text_.data() + at_;
        const char* end = text_.data() + text_.size();
        auto [stop, error] = std::from_chars(begin, end, number);
        // A number beyond 32 bits, such as 2147483648, is an error here and not saturated, so this
        // path never returns a value other than the stored one.
        if (error != std::errc() || stop == begin) return std::nullopt;
        // A fraction or an exponent makes another kind of number, and "-0" or "01" are not the
        // writer's; the JSON library reads those.
        if (stop < end && (*stop == '.' || *stop == 'e' || *stop == 'E')) return std::nullopt;
        const std::string_view digits(begin, static_cast<std::size_t>(stop - begin));
        // The first digit after an optional minus must not be 0 unless it stands alone: "0" and
        // "10" pass, "-05" has '0' at index 1 and is refused.
        if (digits == "-0" || (digits.size() > 1 && digits[digits[0] == '-' ? 1 : 0] == '0'))
            return std::nullopt;
        at_ += digits.size();
        return DocumentValue(number);
    }

    // An ASCII string; escapes other than these never come from the writer for ASCII text.
    // Appended to `text` when kept.
    bool String(bool keep, std::string& text) {
        if (!Take('"')) return false;
        while (at_ < text_.size()) {
            // One pass to the end of the run, checking each byte on the way.
            std::size_t stop = at_;
            for (; stop < text_.size(); ++stop) {
                const auto byte = static_cast<unsigned char>(text_[stop]);
                if (byte == '"' || byte == '\\') break;
                if (byte < 0x20 || byte >= 0x80) return false;
            }
            if (stop == text_.size()) return false;
            // Runs between escapes are added whole: for `a\nb` the first pass adds "a", the escape
            // adds a line feed, and the second pass adds "b".
            if (keep) text.append(text_.substr(at_, stop - at_));
            // Now past the closing quote or the backslash; in the second case Escaped starts at
            // the character after it.
            at_ = stop + 1;
            if (text_[stop] == '"') return true;
            std::optional<char> escaped = Escaped();
            if (!escaped) return false;
            if (keep) text.push_back(*escaped);
        }
        return false;
    }

    // Expects the position just after the backslash and moves past the rest of the escape.
    std::optional<char> Escaped() {
        if (at_ >= text_.size()) return std::nullopt;
        const char kind = text_[at_++];
        switch (kind) {
            case '"':
            case '\\':
            case '/':
                return kind;
            case 'b':
                return '\b';
            case 'f':
                return '\f';
            case 'n':
                return '\n';
            case 'r':
                return '\r';
            case 't':
                return '\t';
            case 'u':
                break;
            default:
                return std::nullopt;
        }
        unsigned code = 0;
        if (at_ + 4 > text_.size()) return std::nullopt;
        auto [stop, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
        if (error != std::errc() || stop != text_.data() + at_ + 4 || code >= 0x80) return std::nullopt;
        at_ += 4;
        return static_cast<char>(code);
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string name_;  // the field name being read, its room kept from field to field
};

// Both values must hold a T, or std::get throws; CompareValues compares the ranks first for that
// reason.
template <class T>
int CompareSame(const DocumentValue& left, const DocumentValue& right) {
    return Compare(std::get<T>(left), std::get<T>(right));
}

// Kinds in the order of Kind: boolean, number, timestamp, text.
int ValueRank(const DocumentValue& value) {
    // Rank 0 is left to a missing field, which CompareValues handles itself.
    if (std::holds_alternative<bool>(value)) return 1;
    if (std::holds_alternative<std::int32_t>(value)) return 2;
    if (std::holds_alternative<Timestamp>(value)) return 3;
    return 4;
}

}  // namespace

std::string FormatTimestamp(Timestamp time) {
    // Rounding down, not toward zero, keeps the clock part from going negative before 1970: -1 ms
    // falls on 1969-12-31 and prints as 23:59:59.999.
    const auto day = floor<days>(time);
    const year_month_day date(day);
    const hh_mm_ss clock(time - day);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d.%03d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return text;
}

std::optional<Timestamp> ParseTimestamp(std::string_view text) {
    // The length goes first, because the separator and digit checks index the text without looking
    // at its size.
    if ((text.size() != 19 && text.size() != 23) || !SeparatorsAt(text)) return std::nullopt;
    const int yearNumber = Digits(text, 0, 4), monthNumber = Digits(text, 5, 2),
              dayNumber = Digits(text, 8, 2);
    const int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    const int millisecond = text.size() == 23 ? Digits(text, 20, 3) : 0;
    const year_month_day date{year(yearNumber), month(static_cast<unsigned>(monthNumber)),
                              day(static_cast<unsigned>(dayNumber))};
    // Digits gives -1 for a bad part, and turning that into an unsigned month or day gives no
    // dependable value, so the signs are tested beside `date.ok()`. That call refuses days such as
    // 30 February.
    const bool valid = yearNumber >= kMinYear && monthNumber >= 0 && dayNumber >= 0 && date.ok() &&
                       hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
                       millisecond >= 0;
    if (!valid) return std::nullopt;
    return local_days(date) + hours(hour) + minutes(minute) + seconds(second) + milliseconds(millisecond);
}

DocumentJson ValueToJson(const DocumentValue& value) {
    if (const std::string* text = std::get_if<std::string>(&value)) return *text;
    if (const std::int32_t* number = std::get_if<std::int32_t>(&value)) return *number;
    if (const bool* flag = std::get_if<bool>(&value)) return *flag;
    // The nested braces make an object with one member, the tag and its text. The year is not
    // checked here; FieldsToJsonText does that before it calls.
    return DocumentJson{{kTimeTag, FormatTimestamp(std::get<Timestamp>(value))}};
}

std::optional<std::string> FieldsToJsonText(const DocumentFields& fields, std::string& problem) {
    if (!FieldsStorable(fields, problem)) return std::nullopt;
    DocumentJson object = DocumentJson::object();
    for (const auto& [name, value] : fields) object[name] = ValueToJson(value);
    try {
        // dump throws a type_error on text that is not valid UTF-8, which is why the check for it
        // is a catch and not a test beforehand.
        return object.dump();
    } catch (const DocumentJson::type_error&) {
        problem = "a field name or text is not valid UTF-8";
        return std::nullopt;
    }
}

std::optional<DocumentValue> ValueFromJson(const DocumentJson& json) {
    if (json.is_string()) return DocumentValue(json.get<std::string>());
    if (json.is_boolean()) return DocumentValue(json.get<bool>());
    // Unsigned goes before the general integer test, which is true for unsigned numbers too. Read
    // as signed 64-bit, a value above that range would change before it could be saturated.
    if (json.is_number_unsigned()) return DocumentValue(SaturatedInt32(json.get<std::uint64_t>()));
    if (json.is_number_integer()) return DocumentValue(SaturatedInt32(json.get<std::int64_t>()));
    if (json.is_number_float()) return DocumentValue(SaturatedInt32(json.get<double>()));
    if (const DocumentJson* text = TimeText(json)) {
        if (auto time = ParseTimestamp(text->get_ref<const std::string&>())) return DocumentValue(*time);
    }
    return std::nullopt;
}

// Expects an object: the member names become the field names. The caller decides whether a
// non-empty `problems` is fatal.
DocumentFields FieldsFromJson(const DocumentJson& object, std::vector<std::string>& problems) {
    DocumentFields fields;
    for (const auto& [name, json] : object.items()) {
        if (auto value = ValueFromJson(json)) {
            fields.emplace(name, std::move(*value));
        } else {
            problems.push_back("field \"" + name + "\" holds " + Shown(json) + ", which is no document value");
        }
    }
    return fields;
}

// Past the kind test both pointers are set or both are null, so the cases below may dereference
// them.
int CompareStored(const DocumentJson* left, const DocumentJson* right) {
    const Kind leftKind = KindOf(left), rightKind = KindOf(right);
    if (leftKind != rightKind) return Compare(leftKind, rightKind);
    switch (leftKind) {
        case Kind::Boolean:
            return Compare(left->get<bool>(), right->get<bool>());
        case Kind::Number:
            // Compares the JSON numbers themselves, not their 32-bit readings: 3000000000 sorts
            // after 2147483647, though both read as 2147483647.
            return Compare(*left, *right);
        case Kind::Text:
            return Compare(left->get_ref<const std::string&>(), right->get_ref<const std::string&>());
        case Kind::Time:
            // Comparing the texts gives time order as long as both have the same width.
            return Compare(TimeText(*left)->get_ref<const std::string&>(),
                           TimeText(*right)->get_ref<const std::string&>());
        case Kind::Missing:
        case Kind::Other:
            break;
    }
    // Two missing fields tie, and so do two values of no document type, whatever they hold.
    return 0;
}

// The fields returned own their texts, so `json` is needed only during the call.
std::optional<DocumentFields> ReadPlainFields(std::string_view json, const std::vector<std::string>& only) {
    return PlainReader(json).Fields(only);
}

int CompareValues(const DocumentValue* left, const DocumentValue* right) {
    const int leftRank = left == nullptr ? 0 : ValueRank(*left),
              rightRank = right == nullptr ? 0 : ValueRank(*right);
    // The second test catches two missing fields: they compare 0 with 0, and the null pointers are
    // never read. With different ranks the values do not matter, so `true` (1) comes before -5
    // (2).
    if (leftRank != rightRank || leftRank == 0) return Compare(leftRank, rightRank);
    switch (leftRank) {
        case 1:
            return CompareSame<bool>(*left, *right);
        case 2:
            return CompareSame<std::int32_t>(*left, *right);
        case 3:
            return CompareSame<Timestamp>(*left, *right);
        default:
            return CompareSame<std::string>(*left, *right);
    }
}

// `wanted` is always present, so a missing field never equals it. The number 5 and the text "5"
// differ in kind and do not match.
bool StoredEquals(const DocumentJson* stored, const DocumentJson& wanted) {
    return KindOf(stored) == KindOf(&wanted) && CompareStored(stored, &wanted) == 0;
}

std::optional<std::vector<SeedDocument>> ParseSeed(std::string_view text, std::string& problem) {
    BoundedJson read = ReadBoundedJson(text);
    if (!read.json || !read.json->is_object()) {
        problem = "the seed is not a JSON object of collections";
        // The reader's own reason is added only when no value came back for a cause other than
        // malformed text.
        if (!read.json && !read.malformed) problem += ": " + read.problem;
        return std::nullopt;
    }
    const DocumentJson& seed = *read.json;
    std::vector<SeedDocument> documents;
    for (const auto& [collection, members] : seed.items()) {
        // Notes are passed over before the shape check, so a note may hold any JSON value.
        if (collection.starts_with(kSeedNote)) continue;
        if (!members.is_object()) {
            problem = "collection \"" + collection + "\" is not an object of documents";
            return std::nullopt;
        }
        for (const auto& [id, object] : members.items()) {
            auto fields = SeedFields(object, "document \"" + collection + "/" + id + "\"", problem);
            // SeedFields has already set `problem`; the documents gathered so far are dropped with
            // the list, so the caller gets all or none.
            if (!fields) return std::nullopt;
            documents.push_back({{collection, id}, std::move(*fields)});
        }
    }
    return documents;
}

}  // namespace vortello
