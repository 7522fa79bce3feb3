#include "wall_forecast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/collider.h"
#include "engine/rigidbody.h"
#include "flight/pause.h"
#include "flight/player.h"
#include "flight/wall_manager.h"
#include "support/test_world.h"

namespace vortello::sim {
namespace {

using Closed = WallForecast::Closed;

std::string Describe(const std::vector<Closed>& column) {
    std::ostringstream out;
    for (const Closed& c : column) out << " [" << c.low << ", " << c.high << "]";
    return column.empty() ? " (open)" : out.str();
}

bool Same(const std::vector<Closed>& a, const std::vector<Closed>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i].low - b[i].low) > 1e-3f || std::fabs(a[i].high - b[i].high) > 1e-3f) return false;
    return true;
}

// A flight whose craft cannot touch anything and hangs in the middle of the view, so that the
// walls alone decide what happens: every power, pushes between pulsing blocks, level-ups.
class HeldFlight {
public:
    HeldFlight() {
        world_.Press("Menu/PlayButton");
        world_.Tap();
        craft_ = &Player::instance->Object();
        craft_->GetComponent<engine::BoxCollider>()->SetEnabled(false);
        column_.x = craft_->Position().x;
    }

    void Frame() {
        // The first point of a first flight pauses for the tutorial until a tap.
        if (Pause::instance != nullptr && Pause::instance->isTapPause)
            world_.Tap();
        else
            world_.Frame();
        craft_->SetPosition(engine::Vector2{column_.x, 0.0f});
        craft_->GetComponent<engine::Rigidbody>()->velocity = {0.0f, 0.0f};
    }

    // The column as the scene has it now, which the next frame's contact check meets.
    std::vector<Closed> ColumnNow() {
        WallForecast fresh;
        fresh.Predict(world_.Scene(), column_, 1);
        return fresh.ClosedAt(1);
    }

    engine::Scene& Scene() { return world_.Scene(); }
    WallForecast::Column Column() const { return column_; }

private:
    testing::TestWorld world_;
    engine::GameObject* craft_ = nullptr;
    WallForecast::Column column_;
};

TEST(WallForecastTest, ForeseesTheCraftsColumnSecondsAhead) {
    HeldFlight flight;
    constexpr int kAhead = 90;
    int frame = 0;
    int closedFrames = 0;
    // 90 s: groups of every power and size, pulsing groups that push themselves apart, the first
    // nine levels.
    for (int window = 0; window < 60; ++window) {
        WallForecast forecast;
        forecast.Predict(flight.Scene(), flight.Column(), kAhead);
        std::vector<std::vector<Closed>> foreseen;
        for (int k = 1; k <= kAhead; ++k) foreseen.push_back(forecast.ClosedAt(k));
        for (int k = 1; k < kAhead; ++k) {
            flight.Frame();
            ++frame;
            const std::vector<Closed> now = flight.ColumnNow();
            if (!now.empty()) ++closedFrames;
            ASSERT_TRUE(Same(foreseen[static_cast<std::size_t>(k)], now))
                << "frame " << frame << ", foreseen " << k << " frames ahead:" << Describe(foreseen[static_cast<std::size_t>(k)])
                << "\nbut the scene has:" << Describe(now);
        }
    }
    EXPECT_GE(WallManager::instance->numberOfWalls, 45.0f);
    EXPECT_GT(closedFrames, 500) << "blocks cross the craft's column for a good part of the flight";
}

TEST(WallForecastTest, CarriedOnForecastMatchesOneMadeAfresh) {
    HeldFlight flight;
    constexpr int kAhead = 60;
    WallForecast rolling;
    for (int frame = 1; frame <= 60 * 60; ++frame) {
        flight.Frame();
        rolling.Predict(flight.Scene(), flight.Column(), kAhead);
        ASSERT_EQ(rolling.Frames(), kAhead);
        if (frame % 15 != 0) continue;
        WallForecast fresh;
        fresh.Predict(flight.Scene(), flight.Column(), kAhead);
        for (int k : {1, kAhead / 2, kAhead})
            ASSERT_TRUE(Same(rolling.ClosedAt(k), fresh.ClosedAt(k)))
                << "frame " << frame << ", " << k << " ahead: carried on" << Describe(rolling.ClosedAt(k))
                << "\nmade afresh:" << Describe(fresh.ClosedAt(k));
    }
}

}  // namespace
}  // namespace vortello::sim
