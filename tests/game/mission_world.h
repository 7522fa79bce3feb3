#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud_world.h"
#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/text.h"
#include "platform/date_text.h"

namespace vortello::testing {

// A signed-in player's game on the real store, with the ways into the missions screens' cards and
// into what the store holds after a collected reward.
class MissionWorld {
public:
    explicit MissionWorld(const std::string& player)
        : player_(player), first_({.player = {.id = player, .name = "Ann"}}) {
        Ready(first_);
    }

    // The game now running: the first start, or the latest start again.
    CloudWorld& Cloud() { return later_ ? *later_ : first_; }
    TestWorld& World() { return Cloud().world; }
    CloudVariables& Progress() { return *CloudVariables::instance; }

    // The progress saved now; then the game closed and started again at `when` on the same store, as
    // the player opens it on another day.
    void StartAgainAt(LocalTime when) {
        User::instance->LoadSaveGameSQL(true);
        Cloud().Settle();
        const std::filesystem::path file = first_.world.Adapters().CloudFile();
        auto next = std::make_unique<CloudWorld>(TestWorld::Setup{.seed = ++starts_,
                                                                  .startTime = when,
                                                                  .player = {.id = player_, .name = "Ann"},
                                                                  .cloudFile = file});
        later_ = std::move(next);
        Ready(*later_);
    }

    static std::string TextAt(const engine::GameObject& card, const std::string& path) {
        const engine::GameObject* found = card.FindChild(path);
        const auto* text = found != nullptr ? found->GetComponent<engine::Text>() : nullptr;
        EXPECT_NE(text, nullptr) << path;
        return text != nullptr ? text->text : "";
    }
    static std::string ColourAt(const engine::GameObject& card, const std::string& path) {
        const engine::GameObject* found = card.FindChild(path);
        const auto* text = found != nullptr ? found->GetComponent<engine::Text>() : nullptr;
        return text != nullptr ? text->colourPreset : "";
    }
    static bool Shown(const engine::GameObject& card, const std::string& path) {
        const engine::GameObject* found = card.FindChild(path);
        return found != nullptr && found->ActiveSelf();
    }
    static std::string Background(const engine::GameObject& card) {
        return card.GetComponent<engine::Image>()->sprite;
    }
    static bool Interactable(const engine::GameObject& card, const std::string& path) {
        const engine::GameObject* found = card.FindChild(path);
        return found != nullptr && found->GetComponent<engine::Button>()->interactable;
    }
    // Presses during one frame on the control, as the player would (the screen must be open).
    void Press(engine::GameObject& card, const std::string& path, int presses = 1) {
        engine::GameObject* control = card.FindChild(path);
        ASSERT_NE(control, nullptr) << path;
        ASSERT_TRUE(control->ActiveInHierarchy()) << path;
        for (int i = 0; i < presses; ++i) World().Scene().Pointer().QueuePress(*control);
        World().Frame();
    }
    int CountEvents(const std::string& name) {
        int count = 0;
        for (const auto& event : World().Events()) count += event.name == name ? 1 : 0;
        return count;
    }
    // The progress in the player's stored record, read as a later run would.
    CloudVariables Stored() {
        CloudVariables stored(&World().Service(), CloudVariables::TemporaryRecord{});
        const std::optional<DocumentFields> fields = Cloud().StoredUser(Progress().documentId);
        EXPECT_TRUE(fields.has_value());
        if (fields)
            stored.ConvertStringToClass(Cloud().Firebase().LoadUserParse({Progress().documentId, *fields}));
        return stored;
    }
    // A boost document of the player: its end date and multiplier (0 without one).
    struct StoredBoost {
        std::optional<LocalTime> end;
        int multiplier = 0;
    };
    StoredBoost Boost(const std::string& collection) {
        auto read = Cloud().Await<Result<DocumentSnapshot>>([&](DocumentDatabase& db, auto done) {
            db.Get({collection, Progress().documentId}, std::move(done));
        });
        if (!read.Ok() || !read.Value().exists) return {};
        const DocumentFields& fields = read.Value().document.fields;
        StoredBoost boost;
        if (const auto* end = std::get_if<std::string>(&fields.at("endDate")))
            boost.end = ParseDateText(*end);
        if (auto found = fields.find("multiplier"); found != fields.end())
            if (const auto* factor = std::get_if<std::int32_t>(&found->second)) boost.multiplier = *factor;
        return boost;
    }
    // The player's record saved now and read back on another day, as the next start would read it.
private:
    static void Ready(CloudWorld& cloud) {
        cloud.world.UntilRecordLoaded();
        cloud.world.Scene();  // this world's components from here on
        cloud.world.TakeLogs();
        cloud.world.TakeEvents();
    }

    std::string player_;
    std::uint64_t starts_ = 1;
    CloudWorld first_;  // keeps the store's file
    std::unique_ptr<CloudWorld> later_;
};

// Within the second or two a few frames take.
inline void ExpectAbout(LocalTime actual, LocalTime expected) {
    EXPECT_GE(actual, expected - std::chrono::seconds{1}) << FormatDateText(actual);
    EXPECT_LE(actual, expected + std::chrono::seconds{3}) << FormatDateText(actual);
}

}  // namespace vortello::testing
