/*
 * Spawns a group of wall blocks each time the timer passes the current interval, and makes the
 * flight harder as groups add up. Update drives this: it raises the speed, hands it to the live
 * blocks and gems, calls CreateWall and, at each full count of groups, LevelUp. Heights and powers
 * come from two tables, each read through its own wrapping index. LevelUp merely requests a gem
 * through spawnGem; PlaceGem serves the request with a later group. Start, ResetWalls and
 * SlowDownWalls share SetInitials for the starting values.
 */
#include "flight/wall_manager.h"

#include <cmath>
#include <string>

#include "engine/audio_source.h"
#include "engine/collider.h"
#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/inspector.h"
#include "engine/rect_layout.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/world_scope.h"
#include "flight/background.h"
#include "flight/gem.h"
#include "flight/player.h"
#include "flight/score_counter.h"
#include "flight/wall.h"
#include "flight/wall_tables.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"

namespace vortello {

namespace {

constexpr float kStartIntervalBase = 2.0f;  // the interval is (2 - m) + 1 seconds
constexpr float kGemClearance = 0.5f;
constexpr float kGemLowest = -3.0f;
constexpr float kGemHighest = 3.0f;

engine::FieldValue TableValue(const std::vector<double>& table) {
    engine::FieldArray rows;
    rows.reserve(table.size());
    for (double row : table) rows.emplace_back(row);
    return engine::FieldValue(std::move(rows));
}

// Kept per world rather than in the manager, so blocks and gems can be listed while no manager
// exists. A handle tests false once its piece is gone.
struct LivePieces {
    std::vector<engine::Handle<Wall>> walls;
    std::vector<engine::Handle<Gem>> gems;
};

template <class T>
void LetGoOfGone(std::vector<engine::Handle<T>>& pieces) {
    std::erase_if(pieces, [](const engine::Handle<T>& piece) { return !piece; });
}

// Before the list would grow, those gone leave it: it stays within twice the pieces that live,
// also once the speed-ups have stopped.
template <class T>
void Add(std::vector<engine::Handle<T>>& pieces, T& piece) {
    if (pieces.size() == pieces.capacity()) LetGoOfGone(pieces);
    pieces.emplace_back(&piece);
}

// Visits the listed pieces that a search of the scene would find now (live, on active objects).
template <class T, class Visit>
void ForEachFound(std::vector<engine::Handle<T>>& pieces, const Visit& visit) {
    // The visitor must not wake new pieces of the same type: Track would change this list while
    // the loop walks it.
    LetGoOfGone(pieces);
    for (const engine::Handle<T>& piece : pieces) {
        const engine::GameObject& object = piece->Object();
        // A piece can be marked destroyed or lie on an inactive object while its handle still
        // holds, so both are asked again here.
        if (!piece->IsDestroyed() && !object.IsDestroyed() && object.ActiveInHierarchy()) visit(*piece);
    }
}

}  // namespace

WallManager::WallManager(Services* services) : services_(services) {
    const auto positions = WallTable();
    wallTable.assign(positions.begin(), positions.end());
    // Powers are held as doubles like the heights, so TableValue can show both tables;
    // GetNextWallPower turns them back into integers.
    for (int power : PowerTable()) powerTable.push_back(static_cast<double>(power));
}

void WallManager::DeclareFields(engine::FieldTable& fields) {
    fields.Add("wallsList", wallsList);
    fields.Add("wall", wall, engine::Required);
    fields.Add("gem", gem, engine::Required);
    fields.Add("gemAudioData", gemAudioData, engine::Required);
    fields.Add("timeFromLastWallCreation", timeFromLastWallCreation);
    fields.Add("timeToNextWall", timeToNextWall);
    fields.Add("numberOfWalls", numberOfWalls);
    fields.Add("lastNumberOfWalls", lastNumberOfWalls);
    fields.Add("wall_speed", wall_speed);
    fields.Add("wall_scale_y", wall_scale_y);
    fields.Add("level", level);
    fields.Add("gemLevel", gemLevel);
    fields.Add("lastSpriteIndex", lastSpriteIndex);
    fields.Add("isGamePaused", isGamePaused);
    fields.Add("slowDownWall", slowDownWall);
    fields.Add("spawnGem", spawnGem);
    fields.Add("wallIndex", wallIndex);
    fields.Add("powerIndex", powerIndex);
    fields.Add("direction", direction);
    fields.Add("directionAngle", directionAngle);
    fields.AddReadOnly("wallTable", [this] { return TableValue(wallTable); });
    fields.AddReadOnly("powerTable", [this] { return TableValue(powerTable); });
}


void WallManager::ListMethods(engine::MethodList& methods) {
    methods.AddWithArguments("setWall", 1, [this](const engine::FieldArray& args) {
        // An argument that is not an integer leaves the current wall as it is.
        if (auto index = args[0].AsInteger()) setWall(static_cast<int>(*index));
        return std::nullopt;
    });
    methods.AddWithArguments("SetInitials", 1, [this](const engine::FieldArray& args) {
        // An argument that is not a bool counts as true, the full reset.
        SetInitials(args[0].AsBool().value_or(true));
        return std::nullopt;
    });
    methods.AddWithArguments("ResetWalls", 1, [this](const engine::FieldArray& args) {
        ResetWalls(args[0].AsBool().value_or(true));
        return std::nullopt;
    });
    methods.Add("SlowDownWalls", [this] { SlowDownWalls(); });
    methods.Add("SlowDownWallsAfterContinue", [this] { SlowDownWallsAfterContinue(); });
    methods.AddWithArguments("SpeedUpOtherObjects", 1, [this](const engine::FieldArray& args) {
        if (auto speed = args[0].AsNumber()) SpeedUpOtherObjects(static_cast<float>(*speed));
        return std::nullopt;
    });
    methods.Add("startPause", [this] { startPause(); });
    methods.Add("endPause", [this] { endPause(); });
    methods.Add("CreateWall", [this] { CreateWall(); });
    methods.AddWithResult("GetNexyWallYPosition", [this] { return engine::FieldValue(GetNexyWallYPosition()); });
    methods.AddWithResult("GetNextWallPower", [this] { return engine::FieldValue(GetNextWallPower()); });
}

void WallManager::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

float WallManager::SpeedMultiplier() const {
    return Player::instance != nullptr ? Player::instance->speedMultiplier : 1.0f;
}

void WallManager::Start() {
    Info("App: WallManager: Start!");
    ClaimInstance(this);
    isGamePaused = false;
    slowDownWall = false;
    spawnGem = false;
    timeFromLastWallCreation = 0.0f;
    timeToNextWall = 0.0f;
    numberOfWalls = 0.0f;
    lastNumberOfWalls = 0.0f;
    wallIndex = 0;
    powerIndex = 0;
    level = 0;
    gemLevel = 0;
    lastSpriteIndex = 0;
    direction = -1;
    directionAngle = -1;
    // Without loaded progress the template already in the wall field stays in use.
    if (CloudVariables::instance != nullptr) setWall(CloudVariables::instance->wallNumber);
    // The craft's speed multiplier is read in here; with no craft yet, the start speed and
    // interval are worked out with 1.
    SetInitials(true);
}

void WallManager::OnDestroy() {
    ReleaseInstance(this);
}

// The index picks a skin in the shop's block category, and that skin's id is then looked up by
// object name in wallsList, so the order of wallsList does not matter. An index out of range or an
// id without a matching object keeps the current template.
void WallManager::setWall(int index) {
    const auto& skins = Configuration::shopList().at(Configuration::SHOP_CATEGORY_BLOCKS).elements;
    if (index < 0 || static_cast<std::size_t>(index) >= skins.size()) return;
    const std::string& id = skins[static_cast<std::size_t>(index)].id;
    for (engine::GameObject* candidate : wallsList) {
        if (candidate != nullptr && candidate->Name() == id) {
            wall = candidate;
            return;
        }
    }
}

// Puts speed, interval, group size and level back to their start. With reset false the table
// positions and the gem level carry on, so the next groups do not replay the first rows. A gem
// still owed is dropped in both cases.
void WallManager::SetInitials(bool reset) {
    const float m = SpeedMultiplier();
    wall_scale_y = Configuration::WALL_SCALE_Y_START;
    level = 0;
    spawnGem = false;
    lastSpriteIndex = 0;
    lastNumberOfWalls = 0.0f;
    numberOfWalls = 0.0f;
    // A faster craft gets a shorter interval: a multiplier of 1 gives (2 - 1) + 1 = 2 seconds, 1.5
    // gives 1.5 seconds.
    timeToNextWall = (kStartIntervalBase - m) + Configuration::WALL_TIME_TO_NEXT_WALL;
    // Starting the timer at the full interval makes the first group due on the next frame that
    // adds time, instead of after a whole wait.
    timeFromLastWallCreation = timeToNextWall;
    wall_speed = m * static_cast<float>(Configuration::WALL_SPEED_START);
    if (reset) {
        wallIndex = 0;
        powerIndex = 0;
        gemLevel = 0;
    }
}

void WallManager::ResetWalls(bool reset_all) {
    engine::Scene& scene = World();
    for (Wall* block : scene.FindObjectsOfType<Wall>()) scene.Destroy(block->Object());
    for (Gem* gemPiece : scene.FindObjectsOfType<Gem>()) scene.Destroy(gemPiece->Object());
    timeFromLastWallCreation = 0.0f;
    SetInitials(reset_all);
}

void WallManager::SlowDownWalls() {
    // Must come first: it works out the start speed that the next line hands to the pieces already
    // flying. Their group sizes stay; the smaller size applies to groups spawned from now on.
    SetInitials(false);
    SpeedUpOtherObjects(wall_speed);
}

void WallManager::SlowDownWallsAfterContinue() {
    SlowDownWalls();
}

void WallManager::Track(Wall& block) { Add(engine::WorldLocal<LivePieces>::Get().walls, block); }
void WallManager::Track(Gem& piece) { Add(engine::WorldLocal<LivePieces>::Get().gems, piece); }

void WallManager::SpeedUpOtherObjects(float speed) {
    LivePieces& pieces = engine::WorldLocal<LivePieces>::Get();
    ForEachFound(pieces.walls, [speed](Wall& block) { block.wallSpeed = speed; });
    ForEachFound(pieces.gems, [speed](Gem& gemPiece) { gemPiece.gemSpeed = speed; });
}

void WallManager::Update() {
    if (isGamePaused) return;
    // Counted before the craft is checked, so time spent waiting for the start uses up the
    // interval; a pause stops it.
    timeFromLastWallCreation += static_cast<float>(World().Clock().deltaTime);
    const Player* craft = Player::instance;
    if (craft == nullptr || !craft->isStarted || !craft->isAlive) return;
    if (timeFromLastWallCreation > timeToNextWall) {
        if (level < Configuration::MAX_SPEED_LEVEL) {
            // Raised before CreateWall, so the new group and the pieces in flight share one speed.
            // With a multiplier of 1, each group adds 0.1 to the speed and takes 0.01 seconds off
            // the interval, until the last speed level is reached.
            wall_speed += SpeedMultiplier() / 10.0f;
            SpeedUpOtherObjects(wall_speed);
            timeToNextWall -= kIntervalStep;
        }
        timeFromLastWallCreation = 0.0f;
        CreateWall();
        numberOfWalls += 1.0f;
    }
    // The count stays on a multiple for many frames, so the comparison with lastNumberOfWalls lets
    // each multiple raise the level once. With ten groups to a level, 10 passes while the last
    // count is 0, then waits for 20. It also keeps the starting 0 from counting as a level.
    if (numberOfWalls != lastNumberOfWalls &&
        std::fmod(numberOfWalls, Configuration::WALL_COUNT_TO_NEXT_LEVEL) == 0.0f)
        LevelUp();
}

void WallManager::LevelUp() {
    lastNumberOfWalls = numberOfWalls;
    // The level is still the old one here: with a size limit of 3, leaving levels 0, 1 and 2 grows
    // the groups and leaving level 3 does not.
    if (level <= Configuration::MAX_WALL_SIZE_LEVEL - 1) wall_scale_y += Configuration::WALL_SCALE_Y_INCREASE;
    level += 1;
    // Counted apart from the level because a slow-down sets the level back to 0 but leaves this
    // one standing.
    gemLevel += 1;
    if (level % 5 == 0) {
        if (Background::instance != nullptr) Background::instance->IncreaseMoveUp();
        if (Player::instance != nullptr) Player::instance->IncreaseGravity();
    }
    Info("App: WallManager: Level: " + std::to_string(level));
    Info("App: WallManager: Gem level: " + std::to_string(gemLevel));
    if (static_cast<float>(gemLevel) >= Configuration::WALL_GEM_SPAWN_START_LEVEL) {
        Info("App: WallManager: Spawn gem");
        // A flag, not a count: a second level-up before a gem is placed still owes one gem.
        spawnGem = true;
    }
}

// Wraps on reading, not after it: with three rows the index rests at 3 after the last one, and the
// next call starts again at row 0. An empty table gives height 0.
float WallManager::GetNexyWallYPosition() {
    if (wallTable.empty()) return 0.0f;
    if (wallIndex < 0 || static_cast<std::size_t>(wallIndex) >= wallTable.size()) wallIndex = 0;
    const float y = static_cast<float>(wallTable[static_cast<std::size_t>(wallIndex)]);
    ++wallIndex;
    return y;
}

int WallManager::GetNextWallPower() {
    double row = 0.0;
    if (!powerTable.empty()) {
        if (powerIndex < 0 || static_cast<std::size_t>(powerIndex) >= powerTable.size()) powerIndex = 0;
        row = powerTable[static_cast<std::size_t>(powerIndex)];
        ++powerIndex;
    }
    // Flips for each group whatever its power, so the turning direction alternates from group to
    // group; from the starting -1 the first group gets 1.
    directionAngle = directionAngle == -1 ? 1 : -1;
    // Converting NaN or an infinity to int is undefined in C++, so such a row becomes 0, no power.
    return std::isfinite(row) ? static_cast<int>(row) : 0;
}

// Deals the skin's pictures out in turn, carrying on from one group to the next. With three
// pictures the choices run 0, 1, 2, 0: an index of 0 or past the end picks the first and leaves 1
// for the next block. An empty list keeps the sprite the copy came with.
void WallManager::PictureFor(Wall& block) {
    auto* renderer = block.Object().GetComponent<engine::SpriteRenderer>();
    if (renderer == nullptr) return;
    const std::vector<std::string>& pictures = block.SpriteList();
    const int count = static_cast<int>(pictures.size());
    std::size_t chosen = 0;
    if (lastSpriteIndex > 0 && lastSpriteIndex < count) {
        chosen = static_cast<std::size_t>(lastSpriteIndex);
        ++lastSpriteIndex;
    } else {
        lastSpriteIndex = 1;
    }
    if (chosen < pictures.size()) renderer->sprite = pictures[chosen];
    renderer->size = block.spriteBounds;
}

void WallManager::CreateWall() {
    if (isGamePaused) return;
    engine::Scene& scene = World();
    const engine::Screen& screen = scene.ScreenInfo();
    const engine::Camera& camera = scene.MainCamera();
    // The middle of the right screen edge; x and z are taken from it, while the height comes from
    // the table.
    const engine::Vector3 spawn = camera.ScreenToWorldPoint(
        {static_cast<float>(screen.width), static_cast<float>(screen.height / 2), camera.nearClipPlane});
    // Both rows are taken before the template is checked, so the cycle moves on even when there is
    // no wall to build.
    const float y = GetNexyWallYPosition();
    const int p = GetNextWallPower();
    const float n = wall_scale_y;
    float stepUp = 0.0f;
    float depth = n;
    if (wall == nullptr) return;
    const engine::GameObject& blockTemplate = *wall;
    engine::GameObject* highest = nullptr;
    for (int i = 0; static_cast<float>(i) < n; ++i) {
        engine::GameObject& copy = scene.Instantiate(blockTemplate, {spawn.x, y, spawn.z}, blockTemplate.Rotation());
        // Switched off while its power, place and picture are set, and on again once the block is
        // complete.
        copy.SetActive(false);
        if (Wall* block = copy.GetComponent<Wall>()) {
            block->power = p;
            block->delay = static_cast<float>(i);
            block->direction = directionAngle;
            block->numberOfWallsInGroup = static_cast<int>(n);
            block->wallSpeed = wall_speed;
        }
        engine::Vector3& local = copy.LocalTransform().localPosition;
        // Each block sits stepUp above the table height, and the falling depth gives each one in
        // the group its own z.
        local = {local.x, local.y + stepUp, depth};
        // From the second block up, the first trigger box found is removed, so a template with one
        // trigger box yields one per group. Leaving the loop at once also avoids walking the
        // component list after the destroy.
        if (i >= 1) {
            for (engine::Component* c : copy.Components())
                if (auto* box = dynamic_cast<engine::BoxCollider*>(c); box != nullptr && box->isTrigger) {
                    scene.Destroy(*box);
                    break;
                }
        }
        if (copy.GetComponent<engine::SpriteRenderer>() != nullptr) {
            if (Wall* block = copy.GetComponent<Wall>()) PictureFor(*block);
            stepUp += 1.0f;
        }
        copy.SetActive(true);
        depth -= 1.0f;
        // Blocks are stacked upwards, so the last copy made is the one the gem goes above.
        highest = &copy;
    }
    if (highest != nullptr) PlaceGem(*highest);
}

// Puts an owed gem above the top block if it lands within -3 to 3. A top block at y = 1 with
// layout height 1 gives 1 + 1 + 0.5 = 2.5, which fits; at y = 2 it would be 3.5, and the request
// stays open for a later group, as it does while the coins are not loaded.
void WallManager::PlaceGem(const engine::GameObject& highest) {
    const auto* layout = highest.GetComponent<engine::RectLayout>();
    const float gemY = highest.Position().y + (layout != nullptr ? layout->size.y : 0.0f) + kGemClearance;
    const bool coinsLoaded = ScoreCounter::instance != nullptr && ScoreCounter::instance->isCoinsLoaded;
    if (!spawnGem || !coinsLoaded || gemY < kGemLowest || gemY > kGemHighest) return;
    // A template without its gem would sit still in the walls' way; the request waits for one.
    if (gem == nullptr || gem->GetComponent<Gem>() == nullptr) return;
    spawnGem = false;
    engine::GameObject& copy = World().Instantiate(*gem, {highest.Position().x, gemY, 0.0f}, gem->Rotation());
    copy.SetActive(false);
    if (Gem* piece = copy.GetComponent<Gem>()) {
        // Same speed as the group just spawned, so the gem keeps its place above it; later speed
        // changes reach both.
        piece->gemSpeed = wall_speed;
        if (gemAudioData != nullptr) piece->gemAudioData = gemAudioData;
    }
    copy.SetActive(true);
}

}  // namespace vortello
