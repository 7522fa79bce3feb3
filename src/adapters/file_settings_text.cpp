/*
 * Turns settings into text and back in two forms: the whole settings file, and single journal
 * lines guarded by a checksum. Both use the same entry shape, an object with one key field and one
 * value field named after its type, so the code that writes entries and the code that reads them
 * must change together. The two readers differ in strictness: the file reader keeps what it can
 * and reports the rest, while a journal line is taken whole or not at all. Nothing here touches
 * the disk or the log; the file reader hands its problems back as text.
 */
#include "adapters/file_settings_text.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <utility>
#include <variant>

namespace vortello {

namespace {

using Json = nlohmann::json;

// A file with any other version is refused as a whole, so raising this number also means teaching
// ParseSettingsText to accept the old one.
constexpr int kFormatVersion = 1;

// Our own files nest four levels deep; anything far deeper is damage, and refusing it early keeps the
// recursive parts of the JSON library (dumping, comparing) away from hostile depths.
constexpr int kMaxDepth = 32;

// Each value is tagged with its type. Strings that are not UTF-8 cannot go into JSON text as they are,
// so they travel as hex under "bytes" and come back byte for byte.
constexpr std::string_view kInt = "int";
// These words are stored in the files. Renaming one turns existing entries of that type into
// entries of an unknown kind.
constexpr std::string_view kFloat = "float";
constexpr std::string_view kString = "string";
constexpr std::string_view kBytes = "bytes";

// The library checks UTF-8 only while dumping, where it throws a type_error on a bad byte, so a
// trial dump is the test.
bool IsUtf8(const std::string& text) {
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

std::string ToHex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // The bytes are taken as unsigned because a negative char would shift to a negative index. The
    // byte 0xE9 gives "e9".
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 0x0F];
    }
    return hex;
}

std::optional<std::string> FromHex(const std::string& hex) {
    // Accepts only the lowercase digits that ToHex writes; -1 marks anything else, which makes
    // FromHex refuse the whole text.
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = nibble(hex[i]);
        int low = nibble(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // For "e9" this is 14 << 4 | 9, which is 233.
        bytes += static_cast<char>(high << 4 | low);
    }
    return bytes;
}

// How a key is named in problem lines: as text, or as hex when it is not UTF-8.
std::string KeyName(const std::string& key) {
    // Dumping adds quotes and escapes line breaks, so an odd key cannot split a problem line.
    return IsUtf8(key) ? Json(key).dump() : "(bytes " + ToHex(key) + ")";
}

// JSON has no NaN or infinities; they are written as these names.
Json FloatToJson(float value) {
    // Left to itself, the library would dump these values as null, which FloatFromJson refuses.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return value;
}

std::optional<float> FloatFromJson(const Json& json) {
    if (json.is_string()) {
        const auto& name = json.get_ref<const std::string&>();
        if (name == "nan") return NAN;
        if (name == "inf") return INFINITY;
        if (name == "-inf") return -INFINITY;
        return std::nullopt;
    }
    if (!json.is_number()) {
        return std::nullopt;
    }
    // Whole numbers are accepted too, so 1 reads as 1.0. A float is written with a double's digits
    // and comes back unchanged: 0.1f is stored as 0.10000000149011612.
    double value = json.get<double>();
    // Narrowing a double beyond the float range is undefined, so it is refused, not converted.
    if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

std::optional<int> IntFromJson(const Json& json) {
    // Unsigned is asked first because is_number_integer is true for unsigned numbers as well. Read
    // as signed, 18446744073709551615 would become -1 and pass the range check. The parser stores
    // whole numbers without a minus sign as unsigned.
    if (json.is_number_unsigned()) {
        auto value = json.get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(INT_MAX)) {
            return static_cast<int>(value);
        }
        return std::nullopt;
    }
    if (json.is_number_integer()) {
        auto value = json.get<std::int64_t>();
        if (value >= INT_MIN && value <= INT_MAX) {
            return static_cast<int>(value);
        }
    }
    // Numbers with a fraction or exponent end up here, even 1.0.
    return std::nullopt;
}

// Writes exactly one of the two key fields; KeyFromEntry refuses an entry that has both.
Json KeyToJson(const std::string& key) {
    Json entry = Json::object();
    if (IsUtf8(key)) {
        entry["key"] = key;
    } else {
        entry["keyBytes"] = ToHex(key);
    }
    return entry;
}

Json EntryToJson(const std::string& key, const SettingValue& value) {
    Json entry = KeyToJson(key);
    if (const int* i = std::get_if<int>(&value)) {
        entry[kInt] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
        // The value's type picks the field name, and a string has two: "string" for UTF-8 text,
        // "bytes" for anything else.
        entry[kFloat] = FloatToJson(*f);
    } else if (const auto& text = std::get<std::string>(value); IsUtf8(text)) {
        entry[kString] = text;
    } else {
        entry[kBytes] = ToHex(text);
    }
    return entry;
}

// Why an entry's value cannot be read.
struct Unreadable {
    std::string why;
};

std::variant<SettingValue, Unreadable> ValueFromJson(const std::string& kind, const Json& content) {
    if (kind == kInt) {
        if (auto i = IntFromJson(content)) return SettingValue(*i);
        return Unreadable{"the int value is not a whole number in int range"};
    }
    if (kind == kFloat) {
        if (auto f = FloatFromJson(content)) return SettingValue(*f);
        return Unreadable{"the float value is not a number in float range"};
    }
    if (kind == kString) {
        if (content.is_string()) return SettingValue(content.get<std::string>());
        return Unreadable{"the string value is not text"};
    }
    if (kind == kBytes) {
        if (content.is_string()) {
            if (auto bytes = FromHex(content.get<std::string>())) return SettingValue(std::move(*bytes));
        }
        return Unreadable{"the bytes value is not lowercase hex"};
    }
    // In the settings file such an entry is kept as text, so a kind this code does not know
    // survives a rewrite.
    return Unreadable{"the value is of an unknown kind " + Json(kind).dump()};
}

// An entry names its key under "key", or as hex under "keyBytes" when the key is not UTF-8.
std::optional<std::string> KeyFromEntry(const Json& entry) {
    auto text = entry.find("key");
    auto bytes = entry.find("keyBytes");
    if (text != entry.end() && bytes == entry.end() && text->is_string()) {
        return text->get<std::string>();
    }
    if (bytes != entry.end() && text == entry.end() && bytes->is_string()) {
        return FromHex(bytes->get<std::string>());
    }
    // Reached when both key fields are present, when neither is, or when the one present is not a
    // string. Bad hex gives nullopt as well.
    return std::nullopt;
}

std::variant<SettingValue, Unreadable> ValueFromEntry(const Json& entry) {
    const std::pair<const std::string, Json>* only = nullptr;
    int count = 0;
    // The entry must be an object, or get_ref throws; callers make sure of it by reading the key
    // first. Any field besides the key counts as a value, so {"key":"a","int":1,"float":2} has two
    // and is unreadable.
    for (const auto& field : entry.get_ref<const Json::object_t&>()) {
        if (field.first != "key" && field.first != "keyBytes") {
            only = &field;
            ++count;
        }
    }
    if (count == 0) return Unreadable{"the entry has no value"};
    if (count > 1) return Unreadable{"the entry has more than one value"};
    return ValueFromJson(only->first, only->second);
}

// Adds one entry to parsed. Returns the problem with it, empty when there is none.
std::string AddEntry(const Json& entry, std::size_t index, ParsedSettings& parsed) {
    std::string where = "entry " + std::to_string(index);
    std::optional<std::string> key = entry.is_object() ? KeyFromEntry(entry) : std::nullopt;
    if (!key) {
        // Counts what the next write of the file would lose; FileSettings keeps a copy of the file
        // when this is above zero.
        ++parsed.dropped;
        return where + " has no readable key; it is dropped";
    }
    std::string problem;
    // Clears the key from both maps, so it is never readable and unreadable at once. With three
    // entries for one key, two count as dropped and the last stands, even if its value is
    // unreadable.
    if (parsed.values.erase(*key) + parsed.unreadable.erase(*key) != 0) {
        ++parsed.dropped;
        problem = "key " + KeyName(*key) + " appears more than once; " + where + ", the last, is used";
    }
    auto value = ValueFromEntry(entry);
    if (auto* readable = std::get_if<SettingValue>(&value)) {
        parsed.values[*key] = std::move(*readable);
        return problem;
    }
    // Keeps the whole entry, key field included, so FormatSettingsText can put it back without
    // knowing what it means.
    parsed.unreadable[*key] = entry.dump();
    if (!problem.empty()) problem += "; ";
    return problem + "key " + KeyName(*key) + ": " + std::get<Unreadable>(value).why +
           "; reads give the fallback and the entry is kept as it is";
}

// The document, or nullopt with the reason added to problems.
std::optional<Json> ParseDocument(std::string_view text, std::vector<std::string>& problems) {
    bool tooDeep = false;
    // The outermost container has depth 0, so 32 nested levels pass and the 33rd is refused.
    auto limitDepth = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
        bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= kMaxDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    // The last argument turns exceptions off: a syntax error gives a discarded value instead.
    Json document = Json::parse(text.begin(), text.end(), limitDepth, false);
    // Tested on its own because refusing a container only removes that part; the rest could still
    // pass as a valid document with a hole in it.
    if (tooDeep) {
        problems.push_back("nested too deeply");
        return std::nullopt;
    }
    if (document.is_discarded()) {
        problems.push_back("not valid JSON");
        return std::nullopt;
    }
    return document;
}

// FNV-1a: enough to tell a torn or damaged line from a whole one; nobody forges these files.
std::uint64_t Checksum(std::string_view text) {
    // Unsigned arithmetic matters here, since the hash relies on the multiplication wrapping at 64
    // bits.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string ChecksumText(std::string_view text) {
    std::uint64_t hash = Checksum(text);
    std::string bytes(8, '\0');
    // Fills the bytes from the last to the first, so the text has the high digits first and always
    // 16 of them: a hash of 0x1F gives "000000000000001f".
    for (int i = 7; i >= 0; --i, hash >>= 8) bytes[static_cast<std::size_t>(i)] = static_cast<char>(hash & 0xFF);
    return ToHex(bytes);
}

// A missing generation means 0, which is also how FormatSettingsText writes 0. One that is present
// but negative, fractional or not a number gives nullopt.
std::optional<std::uint64_t> GenerationFromJson(const Json& document) {
    auto generation = document.find("generation");
    if (generation == document.end()) return 0;
    if (!generation->is_number_unsigned()) return std::nullopt;
    return generation->get<std::uint64_t>();
}

// A journal line's JSON; nullopt when any part of it is not ours.
std::optional<ChangeLine> ChangesFromJson(const Json& document) {
    if (!document.is_object()) return std::nullopt;
    auto set = document.find("set");
    auto deleted = document.find("deleted");
    auto generation = GenerationFromJson(document);
    if (!generation || set == document.end() || !set->is_array() || deleted == document.end() ||
        !deleted->is_array()) {
        return std::nullopt;
    }
    ChangeLine line{*generation, {}};
    SettingChanges& changes = line.changes;
    for (const Json& entry : *set) {
        std::optional<std::string> key = entry.is_object() ? KeyFromEntry(entry) : std::nullopt;
        if (!key) return std::nullopt;
        auto value = ValueFromEntry(entry);
        auto* readable = std::get_if<SettingValue>(&value);
        // One unreadable value refuses the whole line, so a set of changes written together is
        // never applied in part.
        if (readable == nullptr) return std::nullopt;
        changes[*key] = std::move(*readable);
    }
    for (const Json& entry : *deleted) {
        std::optional<std::string> key = entry.is_object() ? KeyFromEntry(entry) : std::nullopt;
        // A deletion holds its key and nothing else; a value beside it means the entry is not one
        // that FormatChangeLine writes.
        if (!key || entry.size() != 1) return std::nullopt;
        // Deletions come after the sets, so a key listed in both ends up deleted.
        changes[*key] = std::nullopt;
    }
    return line;
}

}  // namespace

std::string FormatChangeLine(const ChangeLine& line) {
    Json set = Json::array();
    Json deleted = Json::array();
    for (const auto& [key, value] : line.changes) {
        // A change without a value is a deletion.
        if (value) {
            set.push_back(EntryToJson(key, *value));
        } else {
            deleted.push_back(KeyToJson(key));
        }
    }
    // Dumped without indentation and with line breaks inside strings escaped, so the only line
    // break is the one added at the end. ReplayJournal splits on it.
    std::string json =
        Json{{"generation", line.generation}, {"set", std::move(set)}, {"deleted", std::move(deleted)}}.dump();
    return ChecksumText(json) + " " + json + "\n";
}

std::optional<ChangeLine> ParseChangeLine(std::string_view text) {
    constexpr std::size_t kChecksumSize = 16;
    // Expects 16 hex digits, a space and the JSON, without the line break. The size is tested
    // first so that the index is within the text.
    if (text.size() <= kChecksumSize || text[kChecksumSize] != ' ') return std::nullopt;
    std::string_view json = text.substr(kChecksumSize + 1);
    // Compares the raw text before any parsing, so a changed byte is caught even where the JSON
    // would still be valid.
    if (text.substr(0, kChecksumSize) != ChecksumText(json)) return std::nullopt;
    std::vector<std::string> problems;
    std::optional<Json> document = ParseDocument(json, problems);
    if (!document) return std::nullopt;
    return ChangesFromJson(*document);
}

std::optional<ParsedSettings> ParseSettingsText(std::string_view text, std::vector<std::string>& problems) {
    std::optional<Json> document = ParseDocument(text, problems);
    if (!document) {
        return std::nullopt;
    }
    if (!document->is_object()) {
        problems.push_back("not a JSON object");
        return std::nullopt;
    }
    auto version = document->find("version");
    // The integer test is needed as well as the comparison, because 1.0 would compare equal to 1.
    if (version == document->end() || !version->is_number_integer() || *version != kFormatVersion) {
        problems.push_back("missing or unsupported version");
        return std::nullopt;
    }
    auto entries = document->find("values");
    if (entries == document->end() || !entries->is_array()) {
        problems.push_back("missing values");
        return std::nullopt;
    }
    ParsedSettings parsed;
    // The values stand without it; the next write gives the file a new one.
    auto generation = GenerationFromJson(*document);
    if (!generation) problems.push_back("the generation is not a whole number; it is ignored");
    // An unusable generation becomes 0, so only journal lines of generation 0 will match this
    // file.
    parsed.generation = generation.value_or(0);
    std::size_t index = 0;
    // Entries are numbered from 0 in the problem lines. A bad entry adds a problem, but the others
    // are still read.
    for (const Json& entry : *entries) {
        std::string problem = AddEntry(entry, index++, parsed);
        if (!problem.empty()) {
            problems.push_back(std::move(problem));
        }
    }
    return parsed;
}

// The two maps must not share a key: unreadable entries are written last, so on the next read the
// unreadable one would win over the value.
std::string FormatSettingsText(const SettingValues& values,
                               const std::map<std::string, std::string>& unreadable,
                               std::uint64_t generation) {
    Json entries = Json::array();
    for (const auto& [key, value] : values) {
        entries.push_back(EntryToJson(key, value));
    }
    for (const auto& [key, text] : unreadable) {
        // The texts come from ParseSettingsText; anything else is left out rather than written broken.
        Json entry = Json::parse(text, nullptr, false);
        if (!entry.is_discarded()) entries.push_back(std::move(entry));
    }
    Json document = {{"version", kFormatVersion}, {"values", std::move(entries)}};
    // Generation 0 is left out, and GenerationFromJson reads its absence as 0 again.
    if (generation != 0) document["generation"] = generation;
    return document.dump(2) + "\n";
}

}  // namespace vortello
