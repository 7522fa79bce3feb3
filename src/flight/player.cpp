/*
 * Takes the flown craft through rest, flight, pause and death. Enabling a craft makes it the
 * shared instance with its weight switched off; ResetPlayer then starts a run, and a crash or
 * leaving the view ends it through GameManager. The gravity field remembers the strength for the
 * run, while the body's own scale is what acts at the moment, which lets a pause zero the second
 * and restore it from the first. isAlive guards the two ways of dying, so a run is ended by only
 * one of them.
 */
#include "flight/player.h"

#include "engine/animator.h"
#include "engine/collider.h"
#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/rigidbody.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "flight/game_manager.h"
#include "flight/score_counter.h"
#include "flight/special_power.h"
#include "progress/checked_math.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"

namespace vortello {

void Player::DeclareFields(engine::FieldTable& fields) {
    fields.Add("isAlive", isAlive);
    fields.Add("isStarted", isStarted);
    // Stored as an array of exactly three numbers. The setter fills a local vector first, so a
    // wrong length or a non-number in any place is refused and leaves the old position whole.
    fields.AddCustom(
        "startPosition",
        [this] {
            return engine::FieldValue(engine::FieldArray{startPosition.x, startPosition.y, startPosition.z});
        },
        [this](const engine::FieldValue& value) {
            const auto* items = std::get_if<engine::FieldArray>(&value.value);
            if (items == nullptr || items->size() != 3) return false;
            engine::Vector3 p;
            float* parts[] = {&p.x, &p.y, &p.z};
            for (std::size_t i = 0; i < 3; ++i) {
                auto n = (*items)[i].AsNumber();
                if (!n) return false;
                *parts[i] = static_cast<float>(*n);
            }
            startPosition = p;
            return true;
        });
    fields.Add("gravity", gravity);
    fields.Add("animator", animator);
    fields.Add("aliveImage", aliveImage);
    fields.Add("deadImage", deadImage);
    fields.Add("moneyMultiplier", moneyMultiplier);
    fields.Add("speedMultiplier", speedMultiplier);
    fields.Add("specialPowerObject", specialPowerObject, engine::Required);
    fields.Add("specialPowerNumber", specialPowerNumber);
    fields.Add("specialPowerCounter", specialPowerCounter);
}


void Player::ListMethods(engine::MethodList& methods) {
    // The declared count of 2 has to match the indexes read below, which are not checked here. An
    // argument that is not a bool counts as false.
    methods.AddWithArguments("ResetPlayer", 2, [this](const engine::FieldArray& args) {
        ResetPlayer(args[0].AsBool().value_or(false), args[1].AsBool().value_or(false));
        return std::nullopt;
    });
    methods.Add("SetIdle", [this] { SetIdle(); });
    methods.Add("SetFlying", [this] { SetFlying(); });
    methods.Add("SetDead", [this] { SetDead(); });
    methods.Add("startPause", [this] { startPause(); });
    methods.Add("endPause", [this] { endPause(); });
    methods.Add("IncreaseGravity", [this] { IncreaseGravity(); });
    methods.AddWithResult("GetMoneyMultiplier", [this] { return engine::FieldValue(GetMoneyMultiplier()); });
    methods.AddWithResult("GetSpeedMultiplier", [this] { return engine::FieldValue(GetSpeedMultiplier()); });
}

void Player::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

engine::Rigidbody* Player::Body() const {
    return Object().GetComponent<engine::Rigidbody>();
}

void Player::SetVelocity(engine::Vector2 velocity) {
    if (engine::Rigidbody* body = Body()) body->velocity = velocity;
}

void Player::SetGravityScale(float scale) {
    if (engine::Rigidbody* body = Body()) body->gravityScale = scale;
}

// The craft's own number plus a subscription bonus. With specialPowerNumber 2 and a configured
// bonus of 3, a subscriber gets 5 and others get 2; a missing CloudVariables counts as no
// subscription.
float Player::RefilledPowerUses() const {
    const bool premium = CloudVariables::instance != nullptr && CloudVariables::instance->subsriptionActive;
    const float extra = premium ? static_cast<float>(Configuration::SubscriptionNumber("power")) : 0.0f;
    return extra + specialPowerNumber;
}

void Player::Awake() {
    // The engine follows with OnEnable, which does the rest of the set-up.
    Info("App: Plane: Awake!");
}

void Player::OnEnable() {
    // Every craft has its own Player; enabling one makes it the craft being flown.
    TakeOverInstance(this);
    // Only the body's scale is zeroed; gravity already holds the start strength, so the craft
    // hangs still until ResetPlayer or endPause applies it.
    SetGravityScale(0.0f);
    gravity = Configuration::GRAVITY_START;
    specialPowerCounter = RefilledPowerUses();
    animator = Object().GetComponent<engine::Animator>();
}

void Player::OnDestroy() {
    ReleaseInstance(this);
}

// The state number is written while the animator is off, and the animator ends up enabled even if
// it was disabled before. Without an animator the call does nothing.
void Player::SetState(int state) {
    if (animator == nullptr) return;
    animator->SetEnabled(false);
    animator->SetInteger("State", state);
    animator->SetEnabled(true);
}

void Player::ShowPicture(const std::string& picture) {
    if (auto* renderer = Object().GetComponent<engine::SpriteRenderer>()) renderer->sprite = picture;
}

// The two flags are independent. Without reset_all the gravity built up by IncreaseGravity carries
// over into the new run; with backgroundAction the craft restarts where it is instead of at
// startPosition.
void Player::ResetPlayer(bool reset_all, bool backgroundAction) {
    if (GameManager::instance != nullptr && GameManager::instance->playerGameObject != nullptr)
        GameManager::instance->playerGameObject->SetActive(true);
    isAlive = true;
    isStarted = true;
    for (engine::GameObject* power : World().FindAllWithTag("Power")) World().Destroy(*power);
    SetVelocity({0.0f, 0.0f});
    if (!backgroundAction) Object().SetPosition(startPosition);
    ShowPicture(aliveImage);
    if (reset_all) gravity = Configuration::GRAVITY_START;
    specialPowerCounter = RefilledPowerUses();
    // Has to follow the possible return to the start strength above, or the body would keep
    // falling with the old one.
    SetGravityScale(gravity);
    if (GameManager::instance != nullptr) GameManager::instance->ClearFlightCurrencies();
}

// The gravity field stays untouched so that endPause can restore it. The speed is not saved: after
// the pause the craft starts from zero velocity.
void Player::startPause() {
    SetIdle();
    SetGravityScale(0.0f);
    SetVelocity({0.0f, 0.0f});
}

void Player::endPause() {
    SetFlying();
    SetGravityScale(gravity);
}

// The limit is tested before the step, so the last step may pass it. With a limit of 1.0 and a
// step of 0.3, a gravity of 0.8 becomes 1.1 and then stays there.
void Player::IncreaseGravity() {
    if (gravity >= Configuration::GRAVITY_INCREASE_BOUNDARY) return;
    gravity += Configuration::GRAVITY_INCREASE;
    SetGravityScale(gravity);
}

// More than a getter: each call also adds to the game's flight counters, so call it once per
// credit. With moneyMultiplier 2, an active boost of 3 and a subscription factor of 2, base is 6
// and withFactor 12. A subscriber is credited 12, with 6 added to coinsDuringGame and 6 to
// coinsVipDuringGame. Anyone else is credited 6, and the 6 missed go to
// coinsVipDuringGameInactive.
int Player::GetMoneyMultiplier() {
    const CloudVariables* progress = CloudVariables::instance;
    int base = moneyMultiplier;
    // The boost's factor comes with the player's boost record, so the products are held at the int
    // range.
    if (progress != nullptr && progress->coinsSubsriptionActive &&
        !MultiplyHeld(base, progress->coinsMultiplier))
        Held("coin credit", base);
    int withFactor = base;
    if (!MultiplyHeld(withFactor, HeldWholeInt(Configuration::SubscriptionNumber("coins"))))
        Held("coin credit", withFactor);
    const bool premium = progress != nullptr && progress->subsriptionActive;
    const int credited = premium ? withFactor : base;
    const int wouldBe = premium ? base : withFactor;
    if (GameManager* game = GameManager::instance) {
        AddToCounter(game->coinsDuringGame, base, "coinsDuringGame");
        AddToCounter(game->coinsVipDuringGame, SaturatingSubtract(credited, base), "coinsVipDuringGame");
        AddToCounter(game->coinsVipDuringGameInactive, SaturatingSubtract(wouldBe, base),
                     "coinsVipDuringGameInactive");
    }
    return credited;
}

void Player::AddToCounter(int& counter, int amount, std::string_view name) const {
    if (!AddHeld(counter, amount)) Held(name, counter);
}

void Player::Held(std::string_view name, int value) const {
    if (services_ != nullptr && services_->log != nullptr)
        services_->log->Warning("App: Player: " + std::string(name) + " held at " + std::to_string(value));
}

void Player::OnCollisionEnter(const engine::Collision& collision) {
    // The conditional yields a temporary string that the reference keeps alive to the end of the
    // function. A collision without an other object gets an empty tag and so counts as a crash.
    const std::string& tag = collision.other != nullptr ? collision.other->Tag() : std::string();
    // Touching these tags does not kill, and a craft already dead is ignored, so further bumps
    // while it falls do not end the game again.
    if (tag == "Gem" || tag == "GameController" || tag == "Power" || !isAlive) return;
    GameManager* game = GameManager::instance;
    if (game != nullptr && !game->positionSet) {
        // The crash point becomes the start column, once per run.
        Player* active = game->currentPlayer != nullptr ? game->currentPlayer : this;
        // Only the column moves; the height of the start position stays. ResetPlayer reads it when
        // the next run starts.
        active->startPosition.x = Object().Position().x;
        game->positionSet = true;
    }
    SetDead();
    Info("App: Player: Set dead");
    // Cleared before EndGame, so a collision or loss of view that follows from ending the game
    // finds the craft dead and returns.
    isAlive = false;
    ShowPicture(deadImage);
    SetGravityScale(Configuration::GRAVITY_DEAD);
    Info("App: End game");
    if (game != nullptr) game->EndGame();
}

// Every trigger other than a power object scores a point.
void Player::OnTriggerEnter(engine::Collider& other) {
    if (other.Object().Tag() == "Power") return;
    if (ScoreCounter::instance != nullptr) ScoreCounter::instance->UpdateScore();
}

// The second way to die. Ghost mode exempts the craft, and without a GameManager nothing happens
// at all, while a collision still kills. No start column is recorded here.
void Player::OnBecameInvisible() {
    GameManager* game = GameManager::instance;
    if (game == nullptr || game->ghostModeEnabled || !isAlive) return;
    SetDead();
    isAlive = false;
    ShowPicture(deadImage);
    SetGravityScale(Configuration::GRAVITY_DEAD);
    // The crash path leaves these two alone; here the craft is made fully opaque and solid again
    // before the game ends.
    if (auto* renderer = Object().GetComponent<engine::SpriteRenderer>()) renderer->colour.a = 1.0f;
    if (auto* collider = Object().GetComponent<engine::Collider>()) collider->SetEnabled(true);
    Info("App: End game");
    game->EndGame();
}

}  // namespace vortello
