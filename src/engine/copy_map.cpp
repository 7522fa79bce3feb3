/*
 * Sorts the original-to-copy pairs by the original's address, then answers lookups by binary
 * search, so Seal must follow the last Add and come before the first Find.
 */
#include "engine/copy_map.h"

#include <algorithm>
#include <functional>

namespace vortello::engine {

void CopyMap::Seal() {
    std::sort(pairs_.begin(), pairs_.end(),
              [](const auto& a, const auto& b) { return std::less<const GameObject*>()(a.first, b.first); });
}

GameObject* CopyMap::Find(GameObject* object) const {
    const auto at = std::lower_bound(pairs_.begin(), pairs_.end(), object, [](const auto& pair, const GameObject* o) {
        return std::less<const GameObject*>()(pair.first, o);
    });
    return at != pairs_.end() && at->first == object ? at->second : object;
}

}  // namespace vortello::engine
