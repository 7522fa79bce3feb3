#pragma once

#include <string_view>

#include "engine/component.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class AudioSource;
}

// A gem placed by the wall generator above a group: it drifts left with the walls and is credited
// when the craft touches it.
class Gem : public engine::ComponentOf<Gem> {
public:
    explicit Gem(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "Gem"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void Awake() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnBecameInvisible() override;

    // What one gem is worth for the background in use and the boosts held.
    struct Credit {
        int base = 0;
        int credited = 0;  // added to the player's gems
        int wouldBe = 0;   // what it would be with the premium boost's factor swapped
    };
    Credit ComputeCredit() const;

    float gemSpeed = 2.0f;
    engine::AudioSource* gemAudioData = nullptr;

private:
    void Collect();
    // Sums and products of outside counters are held at the int range and logged.
    void AddToCounter(int& counter, int amount, std::string_view name) const;
    void Held(std::string_view name, int value) const;

    Services* services_ = nullptr;
    bool gone_ = false;
};

}  // namespace vortello
