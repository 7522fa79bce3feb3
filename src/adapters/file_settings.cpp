#include "adapters/file_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

namespace vortello {

namespace {

using Json = nlohmann::json;

constexpr int kFormatVersion = 1;

// Each value is tagged with its type. Strings that are not UTF-8 cannot go into JSON text as they are,
// so they travel as hex under "bytes" and come back byte for byte.
constexpr std::string_view kInt = "int";
constexpr std::string_view kFloat = "float";
constexpr std::string_view kString = "string";
constexpr std::string_view kBytes = "bytes";

std::string ErrnoText(int error) {
    return std::strerror(error);
}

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
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 0x0F];
    }
    return hex;
}

std::optional<std::string> FromHex(const std::string& hex) {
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
        bytes += static_cast<char>(high << 4 | low);
    }
    return bytes;
}

// JSON has no NaN or infinities; they are written as these names.
Json FloatToJson(float value) {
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
    double value = json.get<double>();
    if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

std::optional<int> IntFromJson(const Json& json) {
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
    return std::nullopt;
}

// One entry per value: {"key": name, <type>: value}. A key that is not UTF-8 goes as hex under
// "keyBytes" instead of "key".
std::string Serialize(const SettingValues& values) {
    Json entries = Json::array();
    for (const auto& [key, value] : values) {
        Json entry = Json::object();
        if (IsUtf8(key)) {
            entry["key"] = key;
        } else {
            entry["keyBytes"] = ToHex(key);
        }
        if (const int* i = std::get_if<int>(&value)) {
            entry[kInt] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            entry[kFloat] = FloatToJson(*f);
        } else if (const auto& text = std::get<std::string>(value); IsUtf8(text)) {
            entry[kString] = text;
        } else {
            entry[kBytes] = ToHex(text);
        }
        entries.push_back(std::move(entry));
    }
    Json document = {{"version", kFormatVersion}, {"values", std::move(entries)}};
    return document.dump(2) + "\n";
}

std::optional<SettingValue> ValueFromJson(const std::string& type, const Json& content) {
    if (type == kInt) {
        if (auto i = IntFromJson(content)) return *i;
    } else if (type == kFloat) {
        if (auto f = FloatFromJson(content)) return *f;
    } else if (type == kString) {
        if (content.is_string()) return content.get<std::string>();
    } else if (type == kBytes) {
        if (content.is_string()) {
            if (auto bytes = FromHex(content.get<std::string>())) return std::move(*bytes);
        }
    }
    return std::nullopt;
}

// Returns the values, or the reason the text is not a settings file. Any fault rejects the whole file:
// guessing at half of a damaged file could bring back a mix of old and new values.
std::variant<SettingValues, std::string> Parse(const std::string& text) {
    Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        return std::string("not valid JSON");
    }
    if (!document.is_object()) {
        return std::string("not a JSON object");
    }
    auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer() ||
        version->get<std::int64_t>() != kFormatVersion) {
        return std::string("missing or unsupported version");
    }
    auto entries = document.find("values");
    if (entries == document.end() || !entries->is_array()) {
        return std::string("missing values");
    }
    SettingValues values;
    std::size_t index = 0;
    for (const Json& entry : *entries) {
        std::string where = "entry " + std::to_string(index++);
        if (!entry.is_object() || entry.size() != 2) {
            return "bad " + where;
        }
        std::optional<std::string> key;
        std::optional<SettingValue> value;
        for (const auto& [name, content] : entry.items()) {
            if (name == "key") {
                if (content.is_string()) key = content.get<std::string>();
            } else if (name == "keyBytes") {
                if (content.is_string()) key = FromHex(content.get<std::string>());
            } else {
                value = ValueFromJson(name, content);
            }
        }
        if (!key || !value) {
            return "bad " + where;
        }
        values[*key] = std::move(*value);
    }
    return values;
}

bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t written = ::write(fd, data.data() + done, data.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Writes a temporary file beside the target, makes it durable, then renames it over the target: the
// rename is atomic, so readers see the old content or the new, whatever happens mid-way. Returns an
// error text, empty on success.
std::string WriteFileAtomically(const std::filesystem::path& path, const std::string& data, Log& log) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    std::filesystem::path directory = path.parent_path();
    if (directory.empty()) {
        directory = ".";
    }
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);

    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return "cannot create " + temporary.string() + ": " + ErrnoText(errno);
    }
    std::string error;
    if (!WriteAll(fd, data)) {
        error = "cannot write " + temporary.string() + ": " + ErrnoText(errno);
    } else if (::fsync(fd) != 0) {
        error = "cannot sync " + temporary.string() + ": " + ErrnoText(errno);
    }
    if (::close(fd) != 0 && error.empty()) {
        error = "cannot close " + temporary.string() + ": " + ErrnoText(errno);
    }
    if (error.empty() && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path.string() + ": " + ErrnoText(errno);
    }
    if (!error.empty()) {
        ::unlink(temporary.c_str());
        return error;
    }
    // The rename itself is durable only once the directory is synced. The new content is in place either
    // way, so a failure here is worth a warning, not a failed save.
    int directoryFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd < 0 || ::fsync(directoryFd) != 0) {
        log.Warning("App: Settings: cannot sync directory " + directory.string() + ": " + ErrnoText(errno));
    }
    if (directoryFd >= 0) {
        ::close(directoryFd);
    }
    return {};
}

// Reads the whole file. nullopt with error 0 means there is no file, which is simply a first run.
std::optional<std::string> ReadFile(const std::filesystem::path& path, int& error) {
    error = 0;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENOENT ? 0 : errno;
        return std::nullopt;
    }
    std::string text;
    char buffer[16384];
    while (true) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            error = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return text;
}

}  // namespace

FileSettings::FileSettings(std::filesystem::path path, Log& log) : path_(std::move(path)), log_(log) {
    Load();
}

void FileSettings::Load() {
    int error = 0;
    auto text = ReadFile(path_, error);
    if (!text) {
        if (error != 0) {
            log_.Error("App: Settings: cannot read " + path_.string() + ": " + ErrnoText(error) +
                       "; starting with no settings");
        }
        return;
    }
    auto parsed = Parse(*text);
    if (auto* values = std::get_if<SettingValues>(&parsed)) {
        values_ = MemorySettings(std::move(*values));
        return;
    }
    std::filesystem::path copy = path_;
    copy += ".corrupt";
    log_.Error("App: Settings: " + path_.string() + " is corrupt (" + std::get<std::string>(parsed) +
               "); starting with no settings, a copy is kept as " + copy.string());
    std::string copyError = WriteFileAtomically(copy, *text, log_);
    if (!copyError.empty()) {
        log_.Error("App: Settings: cannot keep a copy of the corrupt file: " + copyError);
    }
}

bool FileSettings::HasKey(const std::string& key) const {
    return values_.HasKey(key);
}

int FileSettings::GetInt(const std::string& key, int fallback) const {
    return values_.GetInt(key, fallback);
}

float FileSettings::GetFloat(const std::string& key, float fallback) const {
    return values_.GetFloat(key, fallback);
}

std::string FileSettings::GetString(const std::string& key, const std::string& fallback) const {
    return values_.GetString(key, fallback);
}

void FileSettings::SetInt(const std::string& key, int value) {
    values_.SetInt(key, value);
}

void FileSettings::SetFloat(const std::string& key, float value) {
    values_.SetFloat(key, value);
}

void FileSettings::SetString(const std::string& key, const std::string& value) {
    values_.SetString(key, value);
}

void FileSettings::DeleteKey(const std::string& key) {
    values_.DeleteKey(key);
}

bool FileSettings::Save() {
    std::string error = WriteFileAtomically(path_, Serialize(values_.Values()), log_);
    if (!error.empty()) {
        log_.Error("App: Settings: cannot save: " + error);
        return false;
    }
    return true;
}

}  // namespace vortello
