#include "flight/gem.h"

#include "engine/audio_source.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "flight/game_manager.h"
#include "flight/player.h"
#include "flight/wall_manager.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/missions.h"

namespace vortello {

namespace {

bool FlightRunning() {
    if (WallManager::instance != nullptr && WallManager::instance->isGamePaused) return false;
    const Player* craft = Player::instance;
    return craft != nullptr && craft->isStarted && craft->isAlive;
}

}  // namespace

void Gem::ListFields(engine::FieldList& fields) {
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
            if (reference == nullptr || Owner() == nullptr) return false;
            engine::GameObject* holder = World().FindIncludingInactive(reference->path);
            auto* source = holder != nullptr ? holder->GetComponent<engine::AudioSource>() : nullptr;
            if (source == nullptr) return false;
            gemAudioData = source;
            return true;
        });
}

void Gem::Update() {
    if (!FlightRunning()) return;
    Object().Translate({-gemSpeed * static_cast<float>(World().Clock().deltaTime), 0.0f});
}

Gem::Credit Gem::ComputeCredit() {
    const CloudVariables* progress = CloudVariables::instance;
    Credit credit;
    const int backgroundNumber = progress != nullptr ? progress->backgroundNumber : 0;
    const ShopElementInterface* world =
        Configuration::ShopElementAt(Configuration::SHOP_CATEGORY_WORLDS, backgroundNumber);
    credit.base = world != nullptr ? world->gemMultiplier : 1;
    if (progress != nullptr && progress->gemsSubsriptionActive) credit.base *= progress->gemsMultiplier;
    const int factor = static_cast<int>(Configuration::SubscriptionNumber("gems"));
    const bool premium = progress != nullptr && progress->subsriptionActive;
    credit.credited = premium ? credit.base * factor : credit.base;
    credit.wouldBe = premium ? credit.base : credit.base * factor;
    return credit;
}

void Gem::Collect() {
    CloudVariables* progress = CloudVariables::instance;
    if (gemAudioData != nullptr) {
        if (progress != nullptr) gemAudioData->volume = progress->volume;
        gemAudioData->Play();
    }
    const Credit credit = ComputeCredit();
    if (GameManager* game = GameManager::instance) {
        game->gemsDuringGame += credit.base;
        game->gemsVipDuringGame += credit.credited - credit.base;
        game->gemsVipDuringGameInactive += credit.wouldBe - credit.base;
    }
    if (progress != nullptr) {
        progress->gems += credit.credited;
        progress->dailyGems += credit.credited;
        progress->gemsOverall += credit.credited;
    }
    if (Missions::instance != nullptr) Missions::instance->CheckMissionComplete();
}

void Gem::OnCollisionEnter(const engine::Collision& collision) {
    // Two touches may begin in the same physics step; the gem counts once.
    if (gone_) return;
    gone_ = true;
    if (collision.other != nullptr && collision.other->Tag() == "Plane") Collect();
    World().Destroy(Object());
}

void Gem::OnBecameInvisible() {
    gone_ = true;
    World().Destroy(Object());
}

}  // namespace vortello
