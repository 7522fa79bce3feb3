/*
 * Runs a row of mission cards: Start builds the cards and binds their buttons, Refill writes the
 * player's record into them, and Update returns the row to its beginning on each opening. What
 * differs between screens comes from the Screen type, through static functions for the catalogue
 * and record and through Self() for filling and binding a card. Completions take a separate path:
 * CheckMissionComplete compares the record with missionsStatus and does not refill the cards.
 */
#include "progress/mission_screen.h"

#include "engine/button.h"
#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "progress/cloud_variables.h"
#include "progress/mission_cards.h"
#include "progress/mission_views.h"
#include "progress/missions.h"
#include "progress/streak_missions.h"

namespace vortello {

template <class Screen>
void MissionScreen<Screen>::DeclareRowFields(engine::FieldTable& fields) {
    fields.Add("missionObject", missionObject, engine::Required);
    fields.Add("parentObject", parentObject, engine::Required);
    fields.Add("dot", dot);
    fields.Add("scroll", scroll);
}

template <class Screen>
void MissionScreen<Screen>::DeclareStateFields(engine::FieldTable& fields) {
    fields.Add("missionsTable", missionsTable);
    // The statuses are exposed as integers, in a list built anew on each read.
    fields.AddReadOnly("missionsStatus", [this] {
        engine::FieldArray items;
        for (RewardStatus status : missionsStatus) items.emplace_back(static_cast<int>(status));
        return engine::FieldValue(std::move(items));
    });
    fields.Add("updateRequests", updateRequests);
}

template <class Screen>
void MissionScreen<Screen>::ListMethods(engine::MethodList& methods) {
    methods.Add("CheckMissionComplete", [this] { CheckMissionComplete(); });
    methods.Add("UpdateMissions", [this] { UpdateMissions(); });
}

template <class Screen>
void MissionScreen<Screen>::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

template <class Screen>
void MissionScreen<Screen>::Start() {
    Info(Screen::kStartLine);
    // Cleared before the early return, so that without a template or parent Refill has no cards to
    // visit.
    missionsTable.clear();
    if (dot != nullptr) dot->SetActive(false);
    if (missionObject == nullptr || parentObject == nullptr) return;
    const int count = static_cast<int>(Screen::Catalogue().size());
    missionsTable = mission_cards::BuildRow(*missionObject, *parentObject, count);
    for (std::size_t i = 0; i < missionsTable.size(); ++i) {
        engine::GameObject& card = *missionsTable[i];
        for (const char* path : Screen::RewardButtonPaths()) {
            engine::GameObject* button = card.FindChild(path);
            // BindReward accepts null, so a path the template lacks is passed over. The buttons
            // are bound once here, including those a refill hides.
            BindReward(button, button);
        }
        Self().BindCard(card, static_cast<int>(i));
    }
    // Called directly rather than through UpdateMissions, so the first filling does not count in
    // updateRequests.
    Refill();
    mission_cards::ScrollToStart(scroll);
}

template <class Screen>
void MissionScreen<Screen>::Update() {
    // Each time the screen opens, its row goes back to the first card once the frame has been laid out.
    const bool shown = scroll != nullptr && scroll->ActiveInHierarchy();
    // Only the change from hidden to shown starts the routine, which leaves the player's own
    // scrolling alone while the screen stays open. The explicit this is needed because the base
    // classes depend on the template parameter.
    if (shown && !screenShown_) this->StartRoutine(ScrollToStartAtEndOfFrame());
    screenShown_ = shown;
}

template <class Screen>
engine::Routine MissionScreen<Screen>::ScrollToStartAtEndOfFrame() {
    co_await engine::EndOfFrame();
    mission_cards::ScrollToStart(scroll);
}

template <class Screen>
void MissionScreen<Screen>::BindReward(engine::GameObject* control, engine::GameObject* reward) {
    auto* button = control != nullptr ? control->GetComponent<engine::Button>() : nullptr;
    if (button == nullptr) return;
    // rewardAction is looked up at the press, so it may be bound after Start. The screen and
    // reward are held as plain pointers and must live as long as the button can be pressed.
    button->AddPressAction([this, reward] {
        if (rewardAction) rewardAction(reward);
    });
}

template <class Screen>
void MissionScreen<Screen>::UpdateMissions() {
    ++updateRequests;
    Refill();
}

template <class Screen>
void MissionScreen<Screen>::Refill() {
    for (std::size_t i = 0; i < missionsTable.size(); ++i)
        if (missionsTable[i] != nullptr) Self().FillMission(*missionsTable[i], static_cast<int>(i));
    // Without a record the badge keeps the state it had, which after Start is hidden.
    if (dot != nullptr && CloudVariables::instance != nullptr)
        dot->SetActive(mission_cards::AnyCaught(Screen::RecordStatuses(*CloudVariables::instance)));
}

template <class Screen>
void MissionScreen<Screen>::CheckMissionComplete() {
    Info("App: GameManager: MissionComplete: Check mission complete!");
    if (missionsStatus.empty()) return;
    const std::size_t count = Screen::Catalogue().size();
    Info("App: GameManager: MissionComplete: Check mission complete! " + std::to_string(count));
    // The evaluation comes before the statuses are read, so a mission it completes is announced in
    // this same call.
    if (MissionProgressView::instance != nullptr) MissionProgressView::instance->UpdateMissionsProgress();
    if (CloudVariables::instance == nullptr) return;
    mission_cards::AnnounceCompletions(Screen::RecordStatuses(*CloudVariables::instance), missionsStatus,
                                       services_ != nullptr ? services_->log : nullptr);
}

// The template's members are defined in this source file, so each screen type needs its
// instantiation here; a new screen without one would fail to link.
template class MissionScreen<Missions>;
template class MissionScreen<StreakMissions>;

}  // namespace vortello
