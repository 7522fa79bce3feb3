#pragma once

#include <string_view>

#include "engine/component.h"
#include "platform/services.h"

namespace vortello {

// The per-frame dispatcher of asynchronous results. Minimal for now: the flight controller's
// resume and score-exchange actions and the walls' slow-down; the menu, missions, score, user,
// advertisement and shop actions come later.
class RequestFlags : public engine::ComponentOf<RequestFlags> {
public:
    explicit RequestFlags(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "RequestFlags"; }
    void ListFields(engine::FieldList& fields) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static inline RequestFlags* instance = nullptr;

    bool internetConnectionProblem = false;
    bool disableSaveOptions = false;

private:
    void Info(std::string_view line) const;
    void GameManagerAction();
    void WallsAction();

    Services* services_ = nullptr;
};

}  // namespace vortello
