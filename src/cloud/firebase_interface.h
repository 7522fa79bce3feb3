#pragma once

#include <string_view>

#include "engine/component.h"
#include "platform/services.h"

namespace vortello {

// The cloud backend. Minimal for now: only the score-save flag the flight sets.
class FirebaseInterface : public engine::ComponentOf<FirebaseInterface> {
public:
    explicit FirebaseInterface(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "FirebaseInterface"; }
    void ListFields(engine::FieldList& fields) override;
    void Awake() override;
    void OnDestroy() override;

    static inline FirebaseInterface* instance = nullptr;

    bool saveScoreInProgress = false;

private:
    Services* services_ = nullptr;
};

}  // namespace vortello
