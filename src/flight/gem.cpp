/*
 * Drifts a gem to the left while a flight runs and turns a touch by the craft into credit. A
 * collision goes through Collect to ComputeCredit, and the result is added to GameManager's
 * counters for this flight and to the player's totals in CloudVariables, with each sum held at the
 * int range. Missions is asked to check only after that. The first contact or leaving the view
 * sets gone_ and destroys the object, so one gem is credited at most once.
 */
#include "flight/gem.h"

#include "engine/audio_source.h"
#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "flight/game_manager.h"
#include "flight/player.h"
#include "flight/wall_manager.h"
#include "progress/checked_math.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/missions.h"

namespace vortello {

namespace {

bool FlightRunning() {
    // A missing wall manager counts as not paused, but a missing craft counts as no flight. Gems
    // therefore stand still before the start, during a pause and after a crash.
    if (WallManager::instance != nullptr && WallManager::instance->isGamePaused) return false;
    const Player* craft = Player::instance;
    return craft != nullptr && craft->isStarted && craft->isAlive;
}

}  // namespace

void Gem::DeclareFields(engine::FieldTable& fields) {
    fields.Add("gemSpeed", gemSpeed);
    // Settable by reference too: the generator hands its collect sound over when it places a gem.
    fields.AddCustom(
        "gemAudioData",
        [this] { return engine::FieldValue(engine::MakeReference(gemAudioData != nullptr ? gemAudioData->Owner() : nullptr)); },
        [this](const engine::FieldValue& value) {
            if (value.IsNull()) {
                gemAudioData = nullptr;
                return true;
            }
            const auto* reference = std::get_if<engine::ObjectReference>(&value.value);
            // Anything but a reference, or a gem that has no owner yet, is refused and the current
            // sound stays.
            if (reference == nullptr || Owner() == nullptr) return false;
            // The reference names an object, not a component, so the audio source is looked up on
            // it; inactive holders are found too.
            engine::GameObject* holder = World().FindIncludingInactive(reference->path);
            auto* source = holder != nullptr ? holder->GetComponent<engine::AudioSource>() : nullptr;
            if (source == nullptr) return false;
            gemAudioData = source;
            return true;
        });
}

void Gem::Awake() { WallManager::Track(*this); }

void Gem::Update() {
    if (!FlightRunning()) return;
    // Scaled by the frame time, so the drift does not depend on the frame rate: speed 2 over 0.02
    // seconds moves the gem 0.04 units.
    Object().Translate({-gemSpeed * static_cast<float>(World().Clock().deltaTime), 0.0f});
}

Gem::Credit Gem::ComputeCredit() const {
    const CloudVariables* progress = CloudVariables::instance;
    Credit credit;
    const int backgroundNumber = progress != nullptr ? progress->backgroundNumber : 0;
    const ShopElementInterface* world =
        Configuration::ShopElementAt(Configuration::SHOP_CATEGORY_WORLDS, backgroundNumber);
    // A background without a shop entry leaves the gem worth 1.
    credit.base = world != nullptr ? world->gemMultiplier : 1;
    // The boost's factor comes with the player's boost record, so the products are held at the
    // int range.
    if (progress != nullptr && progress->gemsSubsriptionActive &&
        !MultiplyHeld(credit.base, progress->gemsMultiplier))
        Held("gem credit", credit.base);
    // Copied after the boost is applied, so both amounts contain it and differ only by the premium
    // factor. World multiplier 2, boost 3 and premium factor 2 give base 6 and withFactor 12.
    int withFactor = credit.base;
    if (!MultiplyHeld(withFactor, HeldWholeInt(Configuration::SubscriptionNumber("gems"))))
        Held("gem credit", withFactor);
    const bool premium = progress != nullptr && progress->subsriptionActive;
    // With those numbers, premium credits 12 and shows 6 as the alternative; without premium it is
    // the other way round.
    credit.credited = premium ? withFactor : credit.base;
    credit.wouldBe = premium ? credit.base : withFactor;
    return credit;
}

void Gem::Held(std::string_view name, int value) const {
    if (services_ != nullptr && services_->log != nullptr)
        services_->log->Warning("App: Gem: " + std::string(name) + " held at " + std::to_string(value));
}

void Gem::AddToCounter(int& counter, int amount, std::string_view name) const {
    // A false result means the sum was cut off at the int range; the log then gets the value at
    // which the counter stopped.
    if (!AddHeld(counter, amount)) Held(name, counter);
}

void Gem::Collect() {
    CloudVariables* progress = CloudVariables::instance;
    if (gemAudioData != nullptr) {
        // Set at each collection, so a gem placed before a volume change still plays at the
        // current level.
        if (progress != nullptr) gemAudioData->volume = progress->volume;
        gemAudioData->Play();
    }
    const Credit credit = ComputeCredit();
    if (GameManager* game = GameManager::instance) {
        AddToCounter(game->gemsDuringGame, credit.base, "gemsDuringGame");
        // At most one of this surplus and the next is non-zero: in the example, premium adds 12 -
        // 6 = 6 here and 6 - 6 = 0 below.
        AddToCounter(game->gemsVipDuringGame, SaturatingSubtract(credit.credited, credit.base),
                     "gemsVipDuringGame");
        AddToCounter(game->gemsVipDuringGameInactive, SaturatingSubtract(credit.wouldBe, credit.base),
                     "gemsVipDuringGameInactive");
    }
    if (progress != nullptr) {
        AddToCounter(progress->gems, credit.credited, "gems");
        AddToCounter(progress->dailyGems, credit.credited, "dailyGems");
        AddToCounter(progress->gemsOverall, credit.credited, "gemsOverall");
    }
    // Comes last, so a check that reads these totals already sees this gem.
    if (Missions::instance != nullptr) Missions::instance->CheckMissionComplete();
}

void Gem::OnCollisionEnter(const engine::Collision& collision) {
    // Two touches may begin in the same physics step; the gem counts once.
    if (gone_) return;
    gone_ = true;
    // Whatever touches the gem uses it up, but only an object tagged Plane earns the credit.
    if (collision.other != nullptr && collision.other->Tag() == "Plane") Collect();
    World().Destroy(Object());
}

void Gem::OnBecameInvisible() {
    // Set here as well, so a collision reported after this point is not credited.
    gone_ = true;
    World().Destroy(Object());
}

}  // namespace vortello
