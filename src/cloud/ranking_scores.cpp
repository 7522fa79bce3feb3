/*
 * Appends the texts of each score end to end without separators and cuts them out again by their
 * stored lengths.
 */
#include "cloud/ranking_scores.h"

namespace vortello {

void RankingScores::Add(const Info& info) {
    Entry entry{.at = bytes_.size()};
    for (std::size_t i = 0; i < info.size(); ++i) {
        bytes_.append(info[i]);
        entry.lengths[i] = static_cast<std::uint32_t>(info[i].size());
    }
    entries_.push_back(entry);
}

RankingScores::Info RankingScores::At(std::size_t index) const {
    const Entry& entry = entries_[index];
    Info info;
    // With at 40 and lengths 3, 2 and 10, the texts start at 40, 43 and 45.
    std::size_t at = entry.at;
    for (std::size_t i = 0; i < info.size(); ++i) {
        info[i] = std::string_view(bytes_).substr(at, entry.lengths[i]);
        at += entry.lengths[i];
    }
    return info;
}

void RankingScores::Clear() {
    bytes_.clear();
    entries_.clear();
}

}  // namespace vortello
