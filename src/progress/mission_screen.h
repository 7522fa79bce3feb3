#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/shared_instance.h"
#include "platform/services.h"
#include "progress/progress_enums.h"

namespace vortello {

class CloudVariables;

namespace engine {
class GameObject;
}

// What the daily and the streak missions screens share: the row of cards copied from the template
// when the screen starts, its refill and badge, the reward buttons, the row's return to the first card
// each time the screen opens, and the completions announced during a flight. Each screen brings its own
// catalogue, record statuses, card filling, pictures and log lines:
//   static const auto& Catalogue();                              its missions
//   static const std::vector<RewardStatus>& RecordStatuses(const CloudVariables&);
//   static std::span<const char* const> RewardButtonPaths();     every reward button of a card
//   static constexpr std::string_view kStartLine;                logged when the row is built
//   void FillMission(engine::GameObject& card, int index);
//   void BindCard(engine::GameObject& card, int index);          presses beyond the reward buttons
template <class Screen>
class MissionScreen : public engine::ComponentOf<Screen>, public engine::SharedInstance<Screen> {
public:
    explicit MissionScreen(Services* services) : services_(services) {}

    void ListMethods(engine::MethodList& methods) override;
    void Awake() override { this->ClaimInstance(&Self()); }
    void Start() override;
    void Update() override;
    void OnDestroy() override { this->ReleaseInstance(&Self()); }

    // Evaluates the missions (the score counter's in-flight evaluation) and announces the ones that
    // have become complete; nothing before the player's record has loaded.
    void CheckMissionComplete();
    // Refills every card and the badge.
    void UpdateMissions();

    engine::GameObject* missionObject = nullptr;  // card template
    engine::GameObject* parentObject = nullptr;   // the row the cards go into
    engine::GameObject* dot = nullptr;            // badge: something to collect
    engine::GameObject* scroll = nullptr;         // carries the row's scroll view
    // What a press of a card's reward button does, with that button; bound by the composition.
    std::function<void(engine::GameObject* button)> rewardAction;

    std::vector<engine::GameObject*> missionsTable;  // the card of every mission, by index
    // Snapshot of the record's statuses that completions are detected against; empty until the
    // player's record has been loaded.
    std::vector<RewardStatus> missionsStatus;
    int updateRequests = 0;

protected:
    // The row's fields come before the screen's own, its state after them.
    void DeclareRowFields(engine::FieldTable& fields);
    void DeclareStateFields(engine::FieldTable& fields);
    // A press of `control`'s button hands `reward` to the reward action.
    void BindReward(engine::GameObject* control, engine::GameObject* reward);
    void Info(std::string_view line) const;

private:
    Screen& Self() { return static_cast<Screen&>(*this); }
    void Refill();
    engine::Routine ScrollToStartAtEndOfFrame();

    Services* services_ = nullptr;
    bool screenShown_ = false;
};

}  // namespace vortello
