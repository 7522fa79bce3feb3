// libFuzzer entry for the ranking text reader. Any text reads without a crash; every entry read
// writes back to a text that reads to the same entries; and looking for a player's first text finds
// the place a read of every entry finds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/ranking_text.h"

namespace {

using namespace vortello;

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "ranking_text_fuzzer: %s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

// The place of the first readable entry whose first text is `id`, as a player's own row looks for it.
std::optional<int> SeekPlace(std::string_view text, const std::string& id) {
    RankingTextReader reader(text);
    RankingEntry entry;
    while (reader.SeekFirstText(id)) {
        if (reader.Next(entry) == RankingTextReader::Outcome::Entry) {
            if (entry[0] != id) Fail("the entry found has another first text", text);
            return reader.Place();
        }
    }
    return std::nullopt;
}

std::optional<int> ScanPlace(const std::vector<std::optional<RankingEntry>>& entries, const std::string& id) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] && (*entries[i])[0] == id) return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::optional<RankingEntry>> entries = ReadRankingText(text);

    std::vector<RankingEntry> readable;
    for (const auto& entry : entries) {
        if (entry) readable.push_back(*entry);
    }
    const std::string written = WriteRankingText(readable);
    const std::vector<std::optional<RankingEntry>> reread = ReadRankingText(written);
    if (reread.size() != readable.size()) Fail("entries written back read as another number of entries", text);
    for (std::size_t i = 0; i < readable.size(); ++i) {
        if (reread[i] != readable[i]) Fail("an entry written back reads differently", text);
    }

    // A few first texts: those of the first readable entries and one nobody has.
    std::vector<std::string> ids{"\x01not-in-it"};
    for (std::size_t i = 0; i < readable.size() && ids.size() < 4; ++i) ids.push_back(readable[i][0]);
    for (const std::string& id : ids) {
        if (SeekPlace(text, id) != ScanPlace(entries, id)) Fail("looking for a first text finds another place", text);
    }

    for (const RankingEntry& entry : readable) {
        if (const auto score = ReadRankingScore(entry[3]); score && ReadRankingScore(std::to_string(*score)) != score)
            Fail("a score does not read back as itself", text);
    }
    return 0;
}
