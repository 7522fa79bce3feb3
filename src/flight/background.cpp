/*
 * Turns a tap on the flight screen into at most one move of the craft. Update drops taps on
 * controls, then settles the pause: a tap may be swallowed by a pause just starting, be spent on
 * ending one, or end a tap pause and still count. What remains goes to Player::instance, as a flap
 * in flight or as the start of one.
 */
#include "flight/background.h"

#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "flight/game_manager.h"
#include "flight/pause.h"
#include "flight/player.h"
#include "progress/configuration.h"

namespace vortello {

namespace {
// With a window of 0.25 s, a gap that rounds to 0.2499999999 becomes 0.2500009999 and stays a
// single tap.
constexpr double kClockMargin = 1e-6;
}  // namespace

void Background::DeclareFields(engine::FieldTable& fields) {
    fields.Add("move_up_plane", move_up_plane);
    fields.AddCustom(
        "lastClickedTime", [this] { return engine::FieldValue(lastClickedTime); },
        [this](const engine::FieldValue& value) {
            const auto number = value.AsNumber();
            if (!number) return false;
            lastClickedTime = static_cast<float>(*number);
            // Both copies are set, because Update measures the gap from lastTapTime_ and not from
            // the float field.
            lastTapTime_ = *number;
            return true;
        });
    fields.Add("isGamePaused", isGamePaused);
}

void Background::ListMethods(engine::MethodList& methods) {
    methods.AddWithArguments("ResetBackground", 1, [this](const engine::FieldArray& args) {
        ResetBackground(args[0].AsBool().value_or(true));
        return std::nullopt;
    });
    methods.Add("IncreaseMoveUp", [this] { IncreaseMoveUp(); });
}

void Background::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

void Background::Awake() {
    // The flight screen first wakes inside the play press, whose restart needs this handler
    // before its first frame comes.
    ClaimInstance(this);
    move_up_plane = Configuration::MOVE_UP_PLANE_START;
}

void Background::Start() {
    Info("App: Background: Start!");
    // Claiming again is fine for the same object; another live instance would trip the assert.
    ClaimInstance(this);
    move_up_plane = Configuration::MOVE_UP_PLANE_START;
}

void Background::OnDestroy() {
    ReleaseInstance(this);
}

// With false, nothing changes.
void Background::ResetBackground(bool reset_all) {
    if (reset_all) move_up_plane = Configuration::MOVE_UP_PLANE_START;
}

// The boundary is tested before adding, so the last step may pass it: with a boundary of 5 and a
// step of 0.4, 4.8 becomes 5.2 and then stays.
void Background::IncreaseMoveUp() {
    if (move_up_plane < Configuration::MOVE_UP_PLANE_INCREASE_BOUNDARY)
        move_up_plane += Configuration::MOVE_UP_PLANE_INCREASE;
}

void Background::Update() {
    engine::Scene& world = World();
    // The tap first: asked without one, the control test walks the whole scene.
    if (!world.Pointer().TapThisFrame()) return;
    if (world.IsPointerOverControl()) return;
    const double now = world.Clock().fixedTime;

    Pause* pause = Pause::instance;
    // The flag is used up here, so this tap only marks the game as paused; the next one can end
    // the pause.
    if (pause != nullptr && pause->startPasue) {
        pause->startPasue = false;
        isGamePaused = true;
        return;
    }
    if (isGamePaused) {
        // A tap pause ends and the same tap goes on to the craft; any other pause uses up the tap
        // that ends it.
        if (pause != nullptr && pause->isTapPause) {
            pause->endTapPause();
            isGamePaused = false;
        } else {
            if (pause != nullptr) pause->endPause();
            isGamePaused = false;
            return;
        }
    } else if (pause != nullptr && pause->isTapPause) {
        pause->endTapPause();
        isGamePaused = false;
    }

    // Compared on the running clock itself, with a margin for its rounding, so that a gap of
    // exactly the window never counts as a double tap.
    const double dt = now - lastTapTime_;
    // Recorded before the player is looked at, so the tap that starts a flight also counts as the
    // first of a double tap.
    lastTapTime_ = now;
    lastClickedTime = static_cast<float>(now);
    const float k = dt + kClockMargin < Configuration::MOVE_UP_PLANE_MULTIPLY_BOUNDARY ? 2.0f : 1.0f;

    Player* player = Player::instance;
    if (player == nullptr) return;
    if (player->isAlive && player->isStarted) {
        Info("App: Background: Player: Alive and started!");
        // Sets the velocity rather than adding to it: with move_up_plane at 3, a single tap gives
        // 3 upwards and a double tap 6, whatever the fall speed was.
        player->SetVelocity({0.0f, k * move_up_plane});
        return;
    }
    if (player->isStarted) return;  // dead: the end panel takes over
    Info(std::string("App: Background: Player: Alive: ") + (player->isAlive ? "True" : "False") +
         " Started: " + (player->isStarted ? "True" : "False"));
    if (GameManager::instance != nullptr && GameManager::instance->tapToStart != nullptr)
        GameManager::instance->tapToStart->SetActive(false);
    player->SetFlying();
    player->ResetPlayer(false, true);
}

}  // namespace vortello
