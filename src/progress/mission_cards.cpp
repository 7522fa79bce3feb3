/*
 * Builds a row of mission cards from one template and edits single parts of a card, which are
 * found by child path. The editing helpers pass over a missing child or component without a
 * message, so a card template may leave parts out. Apart from scene objects, the state changed
 * here is the caller's status snapshot, which AnnounceCompletions compares with the record and
 * then updates.
 */
#include "progress/mission_cards.h"

#include <algorithm>

#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/rect_layout.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/text.h"
#include "platform/log.h"
#include "progress/mission_views.h"

namespace vortello::mission_cards {

// The returned pointers do not own the copies. A template without a RectLayout gives an empty
// result, since there is no width to space the cards by.
std::vector<engine::GameObject*> BuildRow(engine::GameObject& card, engine::GameObject& row, int count) {
    std::vector<engine::GameObject*> cards;
    const auto* layout = card.GetComponent<engine::RectLayout>();
    if (layout == nullptr) return cards;
    const float step = layout->size.x + kCardSpacing;
    for (int i = 0; i < count; ++i) {
        engine::GameObject& copy = card.World().Instantiate(card, &row);
        if (auto* placed = copy.GetComponent<engine::RectLayout>())
            placed->anchoredPosition.x = layout->anchoredPosition.x + step * static_cast<float>(i);
        copy.SetActive(true);
        cards.push_back(&copy);
    }
    if (auto* rowLayout = row.GetComponent<engine::RectLayout>()) {
        // With 310 per card, five cards need 5 x 310 + 10 = 1560; in a row 1000 wide the left
        // offset becomes -560. A row that is wide enough keeps its offset.
        const float needed = step * static_cast<float>(count) + kCardSpacing;
        if (needed > rowLayout->size.x) rowLayout->leftOffset = -(needed - rowLayout->size.x);
    }
    return cards;
}

void ScrollToStart(engine::GameObject* scroll) {
    if (auto* view = scroll != nullptr ? scroll->GetComponent<engine::ScrollView>() : nullptr)
        view->SetHorizontalPosition(0.0f);
}

void SetText(const engine::GameObject& card, std::string_view path, const std::string& content) {
    engine::GameObject* found = card.FindChild(path);
    if (auto* text = found != nullptr ? found->GetComponent<engine::Text>() : nullptr) text->text = content;
}

void Show(const engine::GameObject& card, std::string_view path, bool shown) {
    if (engine::GameObject* found = card.FindChild(path)) found->SetActive(shown);
}

void SetBackground(engine::GameObject& card, const std::string& sprite) {
    if (auto* image = card.GetComponent<engine::Image>()) image->sprite = sprite;
}

void SetButtonState(engine::GameObject* button, bool interactable, const std::string& colour) {
    // FillMission passes the result of a child search, which is null when the card lacks that
    // button.
    if (button == nullptr) return;
    if (auto* control = button->GetComponent<engine::Button>()) control->interactable = interactable;
    engine::GameObject* caption = button->FindChild("Text");
    if (auto* text = caption != nullptr ? caption->GetComponent<engine::Text>() : nullptr)
        text->colourPreset = colour;
}

std::string Days(int reward) {
    return std::to_string(reward) + (reward == 1 ? " day" : " days");
}

std::string_view StatusName(RewardStatus status) {
    switch (status) {
        case RewardStatus::TO_CATCH:
            return "TO_CATCH";
        case RewardStatus::CAUGHT:
            return "CAUGHT";
        case RewardStatus::RECEIVED:
            return "RECEIVED";
        case RewardStatus::INACTIVE:
            return "INACTIVE";
    }
    // Reached only by a value that matches none of the cases; leaving out a default lets the
    // compiler warn about a new status not listed above.
    return "UNKNOWN";
}

bool AnyCaught(const std::vector<RewardStatus>& statuses) {
    return std::find(statuses.begin(), statuses.end(), RewardStatus::CAUGHT) != statuses.end();
}

void AnnounceCompletions(const std::vector<RewardStatus>& record, std::vector<RewardStatus>& snapshot,
                         Log* log) {
    const auto info = [log](const std::string& line) {
        if (log != nullptr) log->Info(line);
    };
    // Record and snapshot are matched by index and the snapshot is never resized here, so an empty
    // one announces nothing and entries past the shorter list are left out.
    for (std::size_t i = 0; i < std::min(record.size(), snapshot.size()); ++i) {
        if (record[i] == RewardStatus::CAUGHT) {
            info("App: GameManager: MissionComplete: Check mission complete! Mission complete " +
                 std::string(StatusName(record[i])) + " " + std::string(StatusName(snapshot[i])));
            // TO_CATCH in the snapshot against CAUGHT in the record asks for the notice; the
            // update below makes both CAUGHT, so the next call stays silent.
            if (snapshot[i] != RewardStatus::CAUGHT) {
                info("App: GameManager: MissionComplete: Check mission complete! Show complete");
                if (MissionCompleteView::instance != nullptr) MissionCompleteView::instance->ShowMissionComplete();
            }
        }
        // Runs even when there is no MissionCompleteView, so a completion found at such a time is
        // not announced by a later call.
        snapshot[i] = record[i];
    }
}

}  // namespace vortello::mission_cards
