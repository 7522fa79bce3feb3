#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vortello {

// The score documents of one ranking read, in ranking order, kept as the three texts of each one's
// score info in one buffer: a million of them take tens of megabytes this way, where as documents
// each was a map of its own.
class RankingScores {
public:
    // [0] "user", [1] "score" as text, [2] the date text; "" for a missing field.
    using Info = std::array<std::string_view, 3>;

    void Add(const Info& info);
    std::size_t Size() const { return entries_.size(); }
    // The views last until the next Add or Clear.
    Info At(std::size_t index) const;
    void Clear();

private:
    struct Entry {
        std::size_t at = 0;
        std::array<std::uint32_t, 3> lengths{};
    };

    std::string bytes_;
    std::vector<Entry> entries_;
};

}  // namespace vortello
