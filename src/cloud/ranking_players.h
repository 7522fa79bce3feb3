#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/document.h"

namespace vortello {

// The players of one ranking read, indexed by record id once: each player's part of a ranking entry
// is written out in one buffer, in the records' order, beside the texts of the player's log line. A
// look-up then touches one slot of an open-addressing table and one run of bytes, where a look-up of
// the record itself chased its id and each of its fields through the heap: at a million players
// that was most of the join.
class RankingPlayers {
public:
    struct Player {
        std::string_view written;  // "android,ios,name", each text escaped as the ranking text needs
        std::string_view logged;   // "android ios", as the join's log line shows them
    };

    // Room for about `expected` players; more only grow the table.
    explicit RankingPlayers(std::size_t expected = 0);
    explicit RankingPlayers(const std::vector<Document>& users);

    // A record met after another of the same id is left out: the first one is the player.
    void Add(const Document& user);
    void Clear();
    // Room for `players` in all, made before they come.
    void Reserve(std::size_t players);

    // The first record with that id; ids are unique in a collection, so it is the only one.
    std::optional<Player> Find(std::string_view id) const;

private:
    struct Entry {
        std::size_t at = 0;  // where its id starts in bytes_; its written part and log texts follow
        std::uint32_t idLength = 0;
        std::uint32_t writtenLength = 0;
        std::uint32_t loggedLength = 0;
    };
    // `player` counts from 1; 0 marks an empty slot. `tag` is the high half of the id's hash, so
    // most slots that hold another id are passed over without reading its bytes.
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t player = 0;
    };

    std::size_t SlotOf(std::string_view id, std::uint32_t& tag) const;
    std::string_view IdOf(const Entry& entry) const { return {bytes_.data() + entry.at, entry.idLength}; }

    std::string bytes_;
    std::vector<Entry> players_;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

}  // namespace vortello
