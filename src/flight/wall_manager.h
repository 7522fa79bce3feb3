#pragma once

#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

class Gem;
class Wall;

// Wall generator: spawns groups of blocks at the right edge at heights and powers read in a cycle
// from fixed tables, speeds the flight up with every group, grows the groups every ten, and owes a
// gem at every level-up.
class WallManager : public engine::ComponentOf<WallManager>, public engine::SharedInstance<WallManager> {
public:
    // Seconds the spawn interval shrinks by with each group until the last speed level.
    static constexpr float kIntervalStep = 0.01f;
    explicit WallManager(Services* services);

    std::string_view TypeName() const override { return "WallManager"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;


    void setWall(int index);
    void SetInitials(bool reset);
    void ResetWalls(bool reset_all);
    void SlowDownWalls();
    void SlowDownWallsAfterContinue();
    void SpeedUpOtherObjects(float wallSpeed);
    // Every block and gem that wakes in this world is listed until it is gone, so that speed-ups
    // reach them without a walk over the scene.
    static void Track(Wall& block);
    static void Track(Gem& piece);
    void startPause() { isGamePaused = true; }
    void endPause() { isGamePaused = false; }
    void CreateWall();
    float GetNexyWallYPosition();
    int GetNextWallPower();

    std::vector<engine::GameObject*> wallsList;
    engine::GameObject* wall = nullptr;
    engine::GameObject* gem = nullptr;
    engine::AudioSource* gemAudioData = nullptr;
    float timeFromLastWallCreation = 0.0f;
    float timeToNextWall = 0.0f;
    float numberOfWalls = 0.0f;
    float lastNumberOfWalls = 0.0f;
    float wall_speed = 0.0f;
    float wall_scale_y = 0.0f;
    int level = 0;
    int gemLevel = 0;
    int lastSpriteIndex = 0;
    bool isGamePaused = false;
    bool slowDownWall = false;
    bool spawnGem = false;
    int wallIndex = 0;
    int powerIndex = 0;
    int direction = -1;
    int directionAngle = -1;
    std::vector<double> wallTable;
    std::vector<double> powerTable;

private:
    void Info(std::string_view line) const;
    float SpeedMultiplier() const;
    void LevelUp();
    void PlaceGem(const engine::GameObject& highest);
    void PictureFor(Wall& block);

    Services* services_ = nullptr;
};

}  // namespace vortello
