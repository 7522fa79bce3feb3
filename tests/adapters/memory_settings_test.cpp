/*
 * Checks an in-memory settings store that keeps a working state and a last saved state. Setters
 * and deletes change the working state at once, a successful Save makes it the saved one, and
 * DiscardUnsaved goes back to what was saved, as a killed process would. The tests use that return
 * to see what a save really kept.
 */
#include "adapters/memory_settings.h"

#include <gtest/gtest.h>

namespace vortello {
namespace {

TEST(MemorySettingsTest, KeysKeepTheTypeTheyWereLastSetWith) {
    MemorySettings settings;
    settings.SetInt("level", 3);
    settings.SetFloat("volume", 0.5f);
    settings.SetString("name", "Ada");

    EXPECT_EQ(settings.GetInt("level"), 3);
    EXPECT_EQ(settings.GetFloat("volume"), 0.5f);
    EXPECT_EQ(settings.GetString("name"), "Ada");
    // Reading as another type gives the fallback, not a conversion.
    EXPECT_EQ(settings.GetFloat("level", -1.0f), -1.0f);
    EXPECT_EQ(settings.GetString("volume", "none"), "none");
    EXPECT_EQ(settings.GetInt("name", 7), 7);

    // Setting a key again replaces its type along with its value, so the old int is no longer
    // readable.
    settings.SetString("level", "three");
    EXPECT_EQ(settings.GetInt("level", -1), -1);
    EXPECT_EQ(settings.GetString("level"), "three");
}

TEST(MemorySettingsTest, MissingAndDeletedKeysGiveTheFallback) {
    MemorySettings settings;
    EXPECT_FALSE(settings.HasKey("gems"));
    EXPECT_EQ(settings.GetInt("gems", 5), 5);
    // A stored zero is a value: the key exists, and only deleting it brings the fallback 5 back.
    settings.SetInt("gems", 0);
    EXPECT_TRUE(settings.HasKey("gems"));
    settings.DeleteKey("gems");
    // Deleting a key that was never set is allowed and does nothing.
    settings.DeleteKey("never-set");
    EXPECT_FALSE(settings.HasKey("gems"));
    EXPECT_EQ(settings.GetInt("gems", 5), 5);
}

TEST(MemorySettingsTest, FailedSavesAreCountedAndKeepNothing) {
    MemorySettings settings;
    settings.SetInt("coins", 10);
    EXPECT_TRUE(settings.Save());

    settings.FailNextSaves(true);
    settings.SetInt("coins", 20);
    EXPECT_FALSE(settings.Save());
    // The count covers attempts, so the failed save is the second one.
    EXPECT_EQ(settings.SaveCount(), 2);

    settings.DiscardUnsaved();
    // The failed save left the earlier 10 as the saved value, so 20 is gone.
    EXPECT_EQ(settings.GetInt("coins"), 10);

    settings.FailNextSaves(false);
    settings.SetInt("coins", 30);
    // A delete is saved like a change: after the discard, coins does not return to 10.
    settings.DeleteKey("coins");
    settings.SetInt("other", 1);
    EXPECT_TRUE(settings.Save());
    settings.SetInt("other", 2);
    settings.DiscardUnsaved();
    EXPECT_FALSE(settings.HasKey("coins"));
    EXPECT_EQ(settings.GetInt("other"), 1);
    EXPECT_EQ(settings.SaveCount(), 3);
}

TEST(MemorySettingsTest, APersistenceProblemRefusesEverySaveUntilItEnds) {
    MemorySettings settings;
    EXPECT_FALSE(settings.PersistenceProblem().has_value());

    settings.SetPersistenceProblem("cannot read settings.json: Permission denied");
    settings.SetInt("coins", 10);
    EXPECT_EQ(settings.PersistenceProblem(), "cannot read settings.json: Permission denied");
    // A persistence problem blocks saving only; values can still be set and read until they are
    // discarded.
    EXPECT_EQ(settings.GetInt("coins"), 10);
    EXPECT_FALSE(settings.Save());
    settings.DiscardUnsaved();
    EXPECT_FALSE(settings.HasKey("coins"));

    settings.SetPersistenceProblem(std::nullopt);
    settings.SetInt("coins", 20);
    EXPECT_TRUE(settings.Save());
    settings.DiscardUnsaved();
    EXPECT_EQ(settings.GetInt("coins"), 20);
}

}  // namespace
}  // namespace vortello
