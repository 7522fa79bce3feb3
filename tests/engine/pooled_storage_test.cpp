/*
 * Exercises PooledAllocate and PooledRelease by filling blocks with marker bytes and checking
 * later that the bytes are unchanged. Blocks are churned on one thread, on four threads at once,
 * and across threads that end before their memory is wanted again. The last test goes through
 * Scene instead, copying and destroying objects over many frames and looking for damaged copies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "engine/collider.h"
#include "engine/pooled_storage.h"
#include "engine/scene.h"

namespace vortello::engine {
namespace {

// Keeps the requested size beside the pointer, because PooledRelease has to be given the same size
// as the allocation. The mark is the byte the whole block is filled with.
struct Held {
    unsigned char* at;
    std::size_t bytes;
    unsigned char mark;
};

void Fill(const Held& h) { std::memset(h.at, h.mark, h.bytes); }

bool Intact(const Held& h) {
    return std::all_of(h.at, h.at + h.bytes, [&h](unsigned char c) { return c == h.mark; });
}

// Sizes on both sides of each rounding step and of the largest pooled size.
const std::size_t kSizes[] = {1, 8, 15, 16, 17, 31, 32, 33, 100, 1023, 1024, 1025, 4000};

TEST(PooledStorageTest, LiveBlocksNeverShareMemoryAndKeepTheirContents) {
    std::vector<Held> held;
    unsigned char mark = 1;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t bytes : kSizes)
            for (int i = 0; i < 70; ++i) {  // more than one slab's worth of a size
                // The mark wraps from 255 to 0, since one round makes 13 * 70 = 910 blocks. Blocks
                // made one after the other still carry different marks, so an overrun into a
                // neighbour is noticed.
                held.push_back({static_cast<unsigned char*>(PooledAllocate(bytes)), bytes, mark++});
                Fill(held.back());
            }
        // Every other block back: the next round takes those again next to the ones still held.
        for (std::size_t i = held.size(); i-- > 0;)
            if (i % 2 == 0) {
                ASSERT_TRUE(Intact(held[i])) << held[i].bytes << " bytes";
                PooledRelease(held[i].at, held[i].bytes);
                // Erasing shifts the later entries, which the backward walk has already passed, so
                // the indexes still to come keep their meaning.
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
            }
    }
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> spans;
    for (const Held& h : held) {
        EXPECT_TRUE(Intact(h)) << h.bytes << " bytes";
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(h.at) % alignof(std::max_align_t), 0u);
        spans.emplace_back(reinterpret_cast<std::uintptr_t>(h.at), reinterpret_cast<std::uintptr_t>(h.at) + h.bytes);
    }
    std::sort(spans.begin(), spans.end());
    // After sorting by start address, comparing neighbours is enough to find an overlap anywhere.
    // Equal values pass, because one block may begin exactly where the previous one ends.
    for (std::size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].second, spans[i].first);
    for (const Held& h : held) PooledRelease(h.at, h.bytes);
}

TEST(PooledStorageTest, ThreadsMakingAndFreeingAtOnceKeepTheirBlocks) {
    const auto churn = [](unsigned char mark, bool* ok) {
        std::vector<Held> held;
        for (int i = 0; i < 20000; ++i) {
            const std::size_t bytes = kSizes[static_cast<std::size_t>(i) % std::size(kSizes)];
            held.push_back({static_cast<unsigned char*>(PooledAllocate(bytes)), bytes, mark});
            Fill(held.back());
            // From the 51st block on, each allocation is paired with the release of the oldest
            // block. With 13 sizes in rotation, the one released differs in size from the one just
            // made: at i = 50 size index 11 comes in and index 0 goes out.
            if (held.size() > 50) {
                if (!Intact(held.front())) *ok = false;
                PooledRelease(held.front().at, held.front().bytes);
                held.erase(held.begin());
            }
        }
        for (const Held& h : held) {
            if (!Intact(h)) *ok = false;
            PooledRelease(h.at, h.bytes);
        }
    };
    bool ok[4] = {true, true, true, true};
    std::vector<std::thread> threads;
    // Each thread has its own mark and its own result flag, so the pool is what they share. A
    // block handed to two threads would show the other's mark.
    for (unsigned char t = 0; t < 4; ++t) threads.emplace_back(churn, static_cast<unsigned char>(t + 1), &ok[t]);
    for (auto& thread : threads) thread.join();
    for (bool each : ok) EXPECT_TRUE(each);
}

// Blocks made on one thread and freed on others (a handle dropped on a worker, say), by threads
// that then end, come back whole to whoever takes them next.
TEST(PooledStorageTest, BlocksFreedByOtherThreadsServeAgain) {
    for (int round = 0; round < 3; ++round) {
        std::vector<Held> made;
        for (int i = 0; i < 1000; ++i) {
            made.push_back({static_cast<unsigned char*>(PooledAllocate(48)), 48, static_cast<unsigned char>(i)});
            Fill(made.back());
        }
        // This copies the records, not the memory: the first 500 blocks are now reached through
        // kept, and the rest are released by the other thread.
        std::vector<Held> kept(made.begin(), made.begin() + 500);
        std::thread freer([&made] {
            for (std::size_t i = 500; i < made.size(); ++i) PooledRelease(made[i].at, made[i].bytes);
        });
        // The thread has to be finished before the next allocations, because the test is about
        // blocks whose releasing thread is gone.
        freer.join();
        for (int i = 0; i < 1000; ++i) {
            kept.push_back({static_cast<unsigned char*>(PooledAllocate(40)), 40, static_cast<unsigned char>(i + 7)});
            Fill(kept.back());
        }
        for (const Held& h : kept) {
            ASSERT_TRUE(Intact(h)) << "round " << round;
            PooledRelease(h.at, h.bytes);
        }
    }
}

// Objects and components of different sizes go back under their own sizes: copies made after many
// removals are whole.
TEST(PooledStorageTest, CopiesMadeAfterRemovalsAreWhole) {
    Scene scene;
    GameObject& original = scene.CreateObject("block");
    original.SetTag("Wall");
    original.AddComponent<BoxCollider>().size = {2.0f, 3.0f};
    auto& outline = original.AddComponent<PolygonCollider>();
    for (int i = 0; i < 12; ++i) outline.points.push_back({static_cast<float>(i), 1.0f});
    for (int frame = 0; frame < 50; ++frame) {
        std::vector<GameObject*> copies;
        for (int i = 0; i < 20; ++i) copies.push_back(&scene.Instantiate(original));
        for (GameObject* copy : copies) {
            ASSERT_EQ(copy->Name(), "block(Clone)");
            ASSERT_EQ(copy->Tag(), "Wall");
            ASSERT_EQ(copy->GetComponent<BoxCollider>()->size.y, 3.0f);
            ASSERT_EQ(copy->GetComponent<PolygonCollider>()->points.size(), 12u);
            ASSERT_EQ(copy->GetComponent<PolygonCollider>()->points[11].x, 11.0f);
        }
        // The stride cycles through 1, 2 and 3, so 20, 10 or 7 of the 20 copies go. The survivors
        // pile up, and later copies are made among live objects and gaps of varying size.
        for (std::size_t i = 0; i < copies.size(); i += frame % 3 + 1) scene.Destroy(*copies[i]);
        // Destroyed objects leave at the end of a frame, so without this step nothing would be
        // removed before the next copies are made.
        scene.Step(1.0 / 60.0);
    }
}

}  // namespace
}  // namespace vortello::engine
