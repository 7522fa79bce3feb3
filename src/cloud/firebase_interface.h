#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/services.h"

namespace vortello {

// The cloud backend. Minimal for now: no backend is connected, so it never becomes initialised; it
// holds the score-save flag the flight sets and records the rights checks asked of it.
class FirebaseInterface : public engine::ComponentOf<FirebaseInterface>, public engine::SharedInstance<FirebaseInterface> {
public:
    explicit FirebaseInterface(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "FirebaseInterface"; }
    void ListFields(engine::FieldList& fields) override;
    void Awake() override;
    void OnDestroy() override;


    // Asks for the administrator and tester rights of a player; no backend answers yet.
    void CheckAdminRights(const std::string& userId) { rightsChecks.push_back(userId); }

    bool isInitialized = false;
    bool saveScoreInProgress = false;
    std::vector<std::string> rightsChecks;

private:
    Services* services_ = nullptr;
};

}  // namespace vortello
