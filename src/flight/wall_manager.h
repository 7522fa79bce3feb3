#pragma once

#include <string_view>

#include "engine/component.h"
#include "platform/services.h"

namespace vortello {

// Wall generator. Minimal for now: it holds the pause and slow-down flags and the reset entry
// points the flight calls; spawning, levels and the tables come with the walls themselves.
class WallManager : public engine::ComponentOf<WallManager> {
public:
    explicit WallManager(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "WallManager"; }
    void ListFields(engine::FieldList& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Start() override;
    void OnDestroy() override;

    static inline WallManager* instance = nullptr;

    void ResetWalls(bool reset_all);
    void SlowDownWallsAfterContinue();
    void startPause() { isGamePaused = true; }
    void endPause() { isGamePaused = false; }

    bool isGamePaused = false;
    bool slowDownWall = false;

private:
    Services* services_ = nullptr;
};

}  // namespace vortello
