#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "progress/progress_enums.h"

namespace vortello {

class Log;

namespace engine {
class GameObject;
}

// What the daily and the streak missions screens share: a row of cards copied from one template,
// and the small edits of a card's named children.
namespace mission_cards {

// Gap between two cards and before the first, in pixels.
inline constexpr float kCardSpacing = 10.0f;

// One copy of `card` per mission in `row`, card i at the template's place moved right by
// i x (card width + spacing), each shown; the row reaches far enough left that every card can be
// scrolled to. The copies, by mission index.
std::vector<engine::GameObject*> BuildRow(engine::GameObject& card, engine::GameObject& row, int count);
// The scroll view on `scroll`, if any, back to its left end.
void ScrollToStart(engine::GameObject* scroll);

void SetText(const engine::GameObject& card, std::string_view path, const std::string& content);
void Show(const engine::GameObject& card, std::string_view path, bool shown);
// The card's own picture.
void SetBackground(engine::GameObject& card, const std::string& sprite);
// A reward button: whether it can be pressed, and the colour of its "Text".
void SetButtonState(engine::GameObject* button, bool interactable, const std::string& colour);
// `reward` followed by " day" or " days".
std::string Days(int reward);
std::string_view StatusName(RewardStatus status);
bool AnyCaught(const std::vector<RewardStatus>& statuses);
// Shows the flight's mission-complete badge for every mission of `record` that is CAUGHT while the
// snapshot says otherwise, and brings the snapshot up to date with the record. Following the record
// in every status (not only CAUGHT) lets a daily mission reopened by a later day's save be announced
// again when it is completed again.
void AnnounceCompletions(const std::vector<RewardStatus>& record, std::vector<RewardStatus>& snapshot,
                         Log* log);

}  // namespace mission_cards

}  // namespace vortello
