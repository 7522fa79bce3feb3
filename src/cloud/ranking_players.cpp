/*
 * Packs each player's id and ready-made texts into one byte buffer and finds them through a hash
 * table with linear probing. Slots hold entry numbers and entries hold buffer offsets, so both
 * stay right when the storage moves. Add and Find walk the same probe path, which ends at an empty
 * slot; one exists because Add grows the table before it is over half full.
 */
#include "cloud/ranking_players.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "cloud/field_text.h"
#include "documents/ranking_text.h"

namespace vortello {

namespace {

// About what a player's id, written texts and log texts take, so the buffer is sized once.
constexpr std::size_t kBytesPerPlayer = 96;

}  // namespace

RankingPlayers::RankingPlayers(std::size_t expected) {
    Reserve(expected);
    bytes_.reserve(expected * kBytesPerPlayer);
}

RankingPlayers::RankingPlayers(const std::vector<Document>& users) : RankingPlayers(users.size()) {
    for (const Document& user : users) Add(user);
}

void RankingPlayers::Clear() {
    bytes_.clear();
    players_.clear();
    std::fill(slots_.begin(), slots_.end(), Slot{});
}

// At most half full, so probe runs stay short; the players already in move to the bigger table.
void RankingPlayers::Reserve(std::size_t players) {
    // 100 players ask for 200 slots and get 256; a power of two lets mask_ do the work of a
    // modulo.
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(2 * players, 16));
    if (capacity <= slots_.size()) return;
    players_.reserve(players);
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    // A slot depends on the mask, so each player is placed anew. The ids are already distinct, so
    // a free slot is enough.
    for (std::size_t i = 0; i < players_.size(); ++i) {
        std::uint32_t tag = 0;
        std::size_t slot = SlotOf(IdOf(players_[i]), tag);
        while (slots_[slot].player != 0) slot = (slot + 1) & mask_;
        slots_[slot] = {tag, static_cast<std::uint32_t>(i + 1)};
    }
}

std::size_t RankingPlayers::SlotOf(std::string_view id, std::uint32_t& tag) const {
    const std::size_t hash = std::hash<std::string_view>{}(id);
    tag = static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
    return hash & mask_;
}

void RankingPlayers::Add(const Document& user) {
    // Reserves for double the count, so growth is rare: a ninth player in 16 slots reserves for
    // 18, which makes 64.
    if (2 * (players_.size() + 1) > slots_.size()) Reserve(2 * (players_.size() + 1));
    std::uint32_t tag = 0;
    std::size_t slot = SlotOf(user.id, tag);
    for (; slots_[slot].player != 0; slot = (slot + 1) & mask_) {
        const Slot& taken = slots_[slot];
        if (taken.tag == tag && IdOf(players_[taken.player - 1]) == user.id) return;
    }
    const std::string android = TextOf(user, "android");
    const std::string ios = TextOf(user, "ios");
    // Find steps through the buffer by lengths alone, so id, written part and log texts must
    // follow each other in this order.
    Entry entry{.at = bytes_.size(), .idLength = static_cast<std::uint32_t>(user.id.size())};
    bytes_ += user.id;
    const std::size_t written = bytes_.size();
    AppendEntryTexts(bytes_, {android, ios, TextOf(user, "user")});
    entry.writtenLength = static_cast<std::uint32_t>(bytes_.size() - written);
    const std::size_t logged = bytes_.size();
    bytes_.append(android).append(" ").append(ios);
    entry.loggedLength = static_cast<std::uint32_t>(bytes_.size() - logged);
    players_.push_back(entry);
    slots_[slot] = {tag, static_cast<std::uint32_t>(players_.size())};
}

std::optional<RankingPlayers::Player> RankingPlayers::Find(std::string_view id) const {
    std::uint32_t tag = 0;
    for (std::size_t slot = SlotOf(id, tag); slots_[slot].player != 0; slot = (slot + 1) & mask_) {
        if (slots_[slot].tag != tag) continue;
        const Entry& entry = players_[slots_[slot].player - 1];
        if (IdOf(entry) != id) continue;
        const char* written = bytes_.data() + entry.at + entry.idLength;
        // Both views point into bytes_, so a later Add or Clear can invalidate them.
        return Player{{written, entry.writtenLength}, {written + entry.writtenLength, entry.loggedLength}};
    }
    return std::nullopt;
}

}  // namespace vortello
