/*
 * Stops and resumes a flight in two ways. The button's pause shows the big panel and stops the
 * music, while the tap pause shows the double-tap object and leaves the music alone. Both pass
 * through PauseFlight and ResumeFlight, which hand the change to the wall manager and the craft.
 * Starting either pause needs a flying craft; ending one has no such condition.
 */
#include "flight/pause.h"

#include "engine/audio_source.h"
#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "flight/game_manager.h"
#include "flight/player.h"
#include "flight/wall_manager.h"
#include "progress/cloud_variables.h"

namespace vortello {

namespace {
void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}
}  // namespace

void Pause::DeclareFields(engine::FieldTable& fields) {
    fields.Add("smallPause", smallPause, engine::Required);
    fields.Add("bigPause", bigPause, engine::Required);
    fields.Add("backgroundAudio", backgroundAudio, engine::Required);
    fields.Add("startPasue", startPasue);
    fields.Add("pauseState", pauseState);
    fields.Add("isTapPause", isTapPause);
}


void Pause::ListMethods(engine::MethodList& methods) {
    methods.Add("OnPointerDown", [this] { OnPointerDown(); });
    methods.Add("startPause", [this] { startPause(); });
    methods.Add("startTapPause", [this] { startTapPause(); });
    methods.Add("endPause", [this] { endPause(); });
    methods.Add("endTapPause", [this] { endTapPause(); });
}

void Pause::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

void Pause::Awake() {
    // The flight screen first wakes inside the play press, whose restart resumes through here.
    ClaimInstance(this);
}

void Pause::Start() {
    Info("App: Pause: Start!");
    ClaimInstance(this);
    Show(smallPause, true);
    Show(bigPause, false);
}

void Pause::OnDestroy() {
    ReleaseInstance(this);
}

// A craft that is missing, dead or not yet started counts as not flying.
bool Pause::CraftFlying() {
    return Player::instance != nullptr && Player::instance->isAlive && Player::instance->isStarted;
}

void Pause::PauseFlight() {
    // Walls and craft are told separately, each only if present; pausing just one would let it
    // fall out of step with the other.
    if (WallManager::instance != nullptr) WallManager::instance->startPause();
    if (Player::instance != nullptr) Player::instance->startPause();
}

void Pause::ResumeFlight() {
    if (WallManager::instance != nullptr) WallManager::instance->endPause();
    if (Player::instance != nullptr) Player::instance->endPause();
}

void Pause::OnPointerDown() {
    Info("App: Pause: Clicked!");
    // Set here rather than in startPause, so a tap pause or a direct call to startPause leaves it
    // as it was. GhostPower holds its countdown only while this is true.
    pauseState = true;
    startPause();
}

void Pause::startPause() {
    // Leaves before anything is logged, shown or stopped, so the big panel does not open once the
    // craft is dead.
    if (!CraftFlying()) return;
    if (services_ != nullptr && services_->analytics != nullptr)
        services_->analytics->LogEvent("pause_start", {});
    startPasue = true;
    PauseFlight();
    Show(bigPause, true);
    Show(smallPause, false);
    if (backgroundAudio != nullptr) backgroundAudio->Stop();
}

void Pause::startTapPause() {
    if (!CraftFlying()) return;
    isTapPause = true;
    startPasue = true;
    PauseFlight();
    Show(smallPause, false);
    // The object belongs to GameManager, so without that instance the flight still pauses but
    // nothing is shown.
    if (GameManager::instance != nullptr) Show(GameManager::instance->doubleTap, true);
}

void Pause::endPause() {
    if (services_ != nullptr && services_->analytics != nullptr)
        services_->analytics->LogEvent("pause_end", {});
    pauseState = false;
    ResumeFlight();
    Show(smallPause, true);
    Show(bigPause, false);
    // Played only if silent, so ending a pause that never stopped the music does not start the
    // track over.
    if (backgroundAudio != nullptr && !backgroundAudio->IsPlaying()) backgroundAudio->Play();
}

void Pause::endTapPause() {
    pauseState = false;
    isTapPause = false;
    ResumeFlight();
    Show(smallPause, true);
    if (GameManager::instance != nullptr) Show(GameManager::instance->doubleTap, false);
    // Written each time a tap pause ends, whatever value was there before.
    if (CloudVariables::instance != nullptr) CloudVariables::instance->tutorial = 1;
}

}  // namespace vortello
