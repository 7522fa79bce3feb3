/*
 * Checks the stored form of a player's progress from the cipher up to the merge of two accounts. A
 * typical test fills a CloudVariables, turns it into encrypted text, puts that between the "{?}"
 * parts of a record and reads the record into a second CloudVariables. The plain text under the
 * cipher has 49 fields parted by "|", and several tests edit single fields and encrypt the result
 * again. Resets of the daily state, streak counting and the acceptance of a save depend on dates,
 * so the tests move a device clock that begins at 01.06.2026 12:00:00. Log lines are part of what
 * is checked.
 */
#include "progress/save_string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adapters/capturing_log.h"
#include "adapters/memory_settings.h"
#include "adapters/recording_analytics.h"
#include "platform/date_text.h"
#include "progress/checked_math.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "support/test_services.h"
#include "progress/save_cipher.h"

namespace vortello {
namespace {

using namespace std::chrono_literals;
using RS = RewardStatus;

// The byte and the key belong to the literal cipher texts below; changing either means computing
// those texts again. The key has 32 characters, the size AES-256 needs, and the tests try 31 and
// 33 as wrong lengths.
constexpr std::uint8_t kIv = 0x5A;
const std::string kKey = "VortelloGameVarsk7Qm2xR9pL4wT8zN";

// Index of a mission by its daily flag, so the tests follow the table rather than fixed positions.
std::size_t FirstMission(bool daily) {
    // The callers need at least one mission of either kind in the table. Without a match the
    // result is 0, which is then not a mission of the kind asked for.
    const auto& missions = Configuration::missionsList();
    for (std::size_t i = 0; i < missions.size(); ++i)
        if (missions[i].daily == daily) return i;
    return 0;
}

// Puts the first count fields back together to make a save cut short. A count above the number of
// parts simply gives all of them.
std::string Join(const std::vector<std::string_view>& parts, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count && i < parts.size(); ++i) {
        if (i > 0) out += '|';
        out += parts[i];
    }
    return out;
}

// The services, the device clock, the cipher and the captured log come from TestServices.
// GoogleTest builds a new fixture for every test, so time moved or lines logged in one test do not
// reach the next.
class SaveStringTest : public ::testing::Test, protected testing::TestServices {
protected:

    // The seven parts are the document, Android, iOS and Facebook ids, the encrypted save, the
    // Apple id and the inviter. The reader takes them by position, so their order matters.
    std::string Record(const std::string& save, const std::string& documentId = "doc") const {
        return documentId + "{?}and{?}ios{?}fb{?}" + save + "{?}apple{?}ref";
    }
    std::string Encrypt(const std::string& plain) const {
        // Uses the configured key and byte, which ReadRecordString decrypts with, and not kKey and
        // kIv. A failed encryption makes value() throw, which fails the test.
        return EncryptSaveText(crypto, Configuration::SaveEncryptionKey(), plain, Configuration::Deployment().SAVE_IV_BYTE).value();
    }
    // A live record with a value of its own in every persistent field.
    CloudVariables Filled() {
        CloudVariables r(&services);
        r.coins = 1234;
        r.livesCount = 4;
        r.wallSpeedCount = 3;
        r.planeNumber = 2;
        r.backgroundNumber = 1;
        r.wallNumber = 3;
        // Only single elements are changed; the others keep the state a new record gives them,
        // such as the owned first items.
        r.shopList[0].elements[2].itemStatus = ItemStatus::BOUGHT;
        r.shopList[1].elements[1].itemStatus = ItemStatus::NOT_ENOUGH_MONEY;
        r.gems = 56;
        r.rewardsStatus.assign(r.rewardsStatus.size(), RS::TO_CATCH);
        r.rewardsStatus[0] = RS::CAUGHT;
        r.rewardsStatus[1] = RS::RECEIVED;
        // Comes after the two lines above and may overwrite them. If the first one-time mission
        // stood at index 1, its RECEIVED would turn into CAUGHT and the "1,2," expected by the
        // layout test would no longer hold.
        r.rewardsStatus[FirstMission(false)] = RS::CAUGHT;
        // One hour back is still the same day, so a read on this day does not reset the daily
        // missions.
        r.rewardsDates.assign(r.rewardsDates.size(), adapters.DeviceTime() - 1h);
        r.dailyGems = 7;
        r.dailyCoins = 88;
        r.slowDownUsedCounter = 9;
        r.additioanlLivesUsedCounter = 10;
        for (std::size_t i = 0; i < r.missionsProgress.size(); ++i) r.missionsProgress[i] = static_cast<int>(i) + 1;
        r.coinsReceived = 11;
        r.gemsReceived = 12;
        r.rewardsAd = 2;
        r.giftTries = 4;
        r.emailBugTries = 1;
        r.confirmationNumber = 777;
        r.showTitleDate = MakeLocalTime(2026, 5, 30, 8, 0, 0);
        r.tutorial = 1;
        r.giftSpawnDate = MakeLocalTime(2026, 5, 31, 9, 15, 30);
        r.coinsOverall = 5000;
        r.gemsOverall = 600;
        // Today at 07:00, so reading the save on the same day leaves the streak at 3 and does not
        // count the day again.
        r.streakSaveDate = MakeLocalTime(2026, 6, 1, 7, 0, 0);
        r.streakDays = 3;
        r.streakRewardsStatus.assign(r.streakRewardsStatus.size(), RS::INACTIVE);
        r.streakRewardsStatus[0] = RS::RECEIVED;
        r.streakRewardsStatus[1] = RS::CAUGHT;
        r.streakRewardsDates.assign(r.streakRewardsDates.size(), MakeLocalTime(2026, 5, 29, 10, 0, 0));
        r.refferalCode = "AB12CD";
        r.wallsOverall = 321;
        // From here to giftsCodeCounter the value is the field's own position in the save text, 33
        // to 46. The one at 44 is negative to check that the sign is written.
        r.unityAdsCounter = 33;
        r.unityAdsClickedCounter = 34;
        r.unityBannerLoadedCounter = 35;
        r.unityBannerClickedCounter = 36;
        r.googleAdsCounter = 37;
        r.googleAdsClickedCounter = 38;
        r.googleBannerLoadedCounter = 39;
        r.googleBannerClickedCounter = 40;
        r.reservedCounter1 = 41;
        r.reservedCounter2 = 42;
        r.reservedCounter3 = 43;
        r.reservedCounter4 = -44;
        r.vipCounter = 45;
        r.giftsCodeCounter = 46;
        r.refferalClosed = 1;
        r.starterBonus = 1;
        return r;
    }

};

// The cipher output is checked against `openssl enc -aes-256-cbc` so the stored format cannot drift.
TEST_F(SaveStringTest, CipherMatchesStandardAesCbcWithRepeatedIvByte) {
    // Seven bytes are padded to one block of 16, which gives 24 base64 characters. Fixed texts
    // catch a change that encrypting and decrypting with the same code would hide.
    EXPECT_EQ(EncryptSaveText(crypto, kKey, "100|1|0", kIv), "j6fDembwYCOT4iA7RgJgow==");
    EXPECT_EQ(DecryptSaveText(crypto, kKey, "JX5hdl9tgUxCamf7CMDD4A==", kIv), "x");
    // Letters of two bytes each and a run over many blocks check that text is handled as bytes and
    // that the chaining goes on from block to block.
    const std::string text = "coins|\xC5\xBC\xC3\xB3\xC5\x82w|" + std::string(300, 'z');
    EXPECT_EQ(DecryptSaveText(crypto, kKey, EncryptSaveText(crypto, kKey, text, kIv).value(), kIv), text);
}

// Texts long enough for the encoder's wide path, and a short one after a long one (the cipher's room
// is kept between calls), against `openssl enc -aes-256-cbc -base64 -A` with the same key and vector.
TEST_F(SaveStringTest, LongAndShortTextsInTurnMatchOpensslEnc) {
    struct Case {
        std::string_view plain;
        std::string_view cipher;
    };
    const Case cases[] = {
        {"1234567|12|0|0|0|0|2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2;2,2,2|98765|01.06.2026 12:00:00,01.06.2026 12:00:00",
         "eQTJBlcwG/zEmSvKQQy7ChEBK1xmQmQ6jRRQ6rFv8oFSrnU1dRTx1YWlP88pLoySNlhQ3F3VfTU1BJi/b1o58kaPLSV461lXgW1SUNfe5lLR"
         "jiHZJRrBhE2YppnOj+ab8cZMH5G0ZRunE0OD4EsIbQ=="},
        {"100|1|0", "j6fDembwYCOT4iA7RgJgow=="},
    };
    // Both directions run for the long text before the short one, so anything left in the kept
    // room would show up in the short result.
    for (const auto& c : cases) {
        EXPECT_EQ(EncryptSaveText(crypto, kKey, c.plain, kIv), c.cipher) << c.plain;
        EXPECT_EQ(DecryptSaveText(crypto, kKey, c.cipher, kIv), c.plain) << c.plain;
    }
}

TEST_F(SaveStringTest, CipherRejectsWhatItCannotUse) {
    const std::string good = EncryptSaveText(crypto, kKey, "100|1|0", kIv).value();
    // The key is one character short here and one too long in the next line; both directions
    // refuse a key that is not 32 bytes.
    EXPECT_FALSE(EncryptSaveText(crypto, kKey.substr(0, 31), "x", kIv));
    EXPECT_FALSE(DecryptSaveText(crypto, kKey + "x", good, kIv));
    EXPECT_FALSE(DecryptSaveText(crypto, kKey, "not base64!", kIv));
    EXPECT_FALSE(DecryptSaveText(crypto, kKey, "", kIv));
    EXPECT_FALSE(DecryptSaveText(crypto, kKey, good.substr(4), kIv));  // not a whole number of blocks
    std::string otherKey = kKey;
    otherKey[0] = 'W';
    // CBC has no integrity check. A wrong key mostly fails at the padding, but it can also yield a
    // meaningless text, so the test only demands that the original does not come back.
    EXPECT_NE(DecryptSaveText(crypto, otherKey, good, kIv), std::optional<std::string>("100|1|0"));
}

TEST_F(SaveStringTest, DecryptDropsUtf8ByteOrderMark) {
    // The literal is split after the mark because "5" is a hexadecimal digit and would otherwise
    // become part of the \xBF escape.
    EXPECT_EQ(DecryptSaveText(crypto, kKey, EncryptSaveText(crypto, kKey, "\xEF\xBB\xBF" "5|1", kIv).value(), kIv),
              "5|1");
}

TEST_F(SaveStringTest, DecryptIntoUsedRoomGivesOnlyTheNewText) {
    // Both buffers start larger than needed and full of junk, so the result is right only if the
    // text is cut to its own length. The second call reuses them as the first one left them.
    Bytes cipher(900, 0xFF);
    std::string plain(700, 'q');
    ASSERT_TRUE(DecryptSaveTextInto(crypto, kKey, EncryptSaveText(crypto, kKey, "\xEF\xBB\xBF" "5|1", kIv).value(), kIv,
                                    cipher, plain));
    EXPECT_EQ(plain, "5|1");
    ASSERT_TRUE(DecryptSaveTextInto(crypto, kKey, "JX5hdl9tgUxCamf7CMDD4A==", kIv, cipher, plain));
    EXPECT_EQ(plain, "x");
    // Only the return value is checked here; what the buffers hold after a failure is left open.
    EXPECT_FALSE(DecryptSaveTextInto(crypto, kKey, "not base64!", kIv, cipher, plain));
}

TEST_F(SaveStringTest, WriterLaysOutAllFieldsAtTheirPositions) {
    CloudVariables r = Filled();
    const std::string plain = r.BuildPlainSaveString();
    // The parts are views into plain, which has to outlive them. The limit of 100 lies far above
    // 49, so a surplus field would be counted and not cut off.
    auto fields = SplitText(plain, "|", 100);
    ASSERT_EQ(fields.size(), 49u);
    EXPECT_EQ(fields[SAVE_COINS], "1234");
    EXPECT_EQ(fields[SAVE_LIVES_COUNT], "4");
    // Categories by ";" and elements by ","; first craft, world and skin are owned from the start.
    auto categories = SplitText(fields[SAVE_SHOP_LIST], ";", 100);
    ASSERT_EQ(categories.size(), Configuration::shopList().size());
    // Shop states are written as numbers: 2 is BOUGHT, 1 is NOT_ENOUGH_MONEY and 0 is TO_BUY.
    // Element 0 is owned from the start, element 1 is untouched and element 2 was bought in
    // Filled, hence "2,0,2,".
    EXPECT_EQ(categories[0].substr(0, 6), "2,0,2,");
    EXPECT_EQ(categories[1].substr(0, 4), "2,1,");
    EXPECT_EQ(SplitText(categories[3], ",", 100).size(), Configuration::shopList()[3].elements.size());
    EXPECT_EQ(fields[SAVE_GEMS], "56");
    // Mission states use 0 for TO_CATCH, 1 for CAUGHT, 2 for RECEIVED and 3 for INACTIVE. These
    // numbers are the stored format, so renumbering the enum would change the meaning of existing
    // saves.
    EXPECT_EQ(fields[SAVE_REWARDS_STATUS].substr(0, 4), "1,2,");
    EXPECT_EQ(SplitText(fields[SAVE_REWARDS_DATES], ",", 100)[0], "01.06.2026 11:00:00");
    // The save time is the device time at the moment of writing and not a value taken from Filled.
    EXPECT_EQ(fields[SAVE_SAVE_TIME], "01.06.2026 12:00:00");
    EXPECT_EQ(fields[SAVE_SHOW_TITLE_DATE], "30.05.2026 08:00:00");
    EXPECT_EQ(fields[SAVE_STREAK_REWARDS_STATUS].substr(0, 6), "2,1,3,");
    EXPECT_EQ(fields[SAVE_REFFERAL_CODE], "AB12CD");
    EXPECT_EQ(fields[SAVE_WALLS_OVERALL], "321");
    EXPECT_EQ(fields[SAVE_FIRST_COUNTER], "33");
    EXPECT_EQ(fields[44], "-44");
    EXPECT_EQ(fields[SAVE_LAST_COUNTER], "46");
    EXPECT_EQ(fields[SAVE_STARTER_BONUS], "1");
}

// Every field holds a value no other field holds, so a writer that puts two fields in each other's
// place, or one field twice, writes a text that differs here.
TEST_F(SaveStringTest, WriterPutsEachFieldAtItsOwnPosition) {
    CloudVariables r(&services);
    // Numbers are given out in the order of the list below: coins gets 1001, the first counter
    // 1023 and starterBonus 1038. Putting a field anywhere but at the end shifts the numbers after
    // it and the texts expected further down.
    int next = 1001;
    for (int* field :
         {&r.coins, &r.livesCount, &r.wallSpeedCount, &r.planeNumber, &r.backgroundNumber, &r.wallNumber, &r.gems,
          &r.dailyGems, &r.dailyCoins, &r.slowDownUsedCounter, &r.additioanlLivesUsedCounter, &r.coinsReceived,
          &r.gemsReceived, &r.rewardsAd, &r.giftTries, &r.emailBugTries, &r.confirmationNumber, &r.tutorial,
          &r.coinsOverall, &r.gemsOverall, &r.streakDays, &r.wallsOverall, &r.unityAdsCounter,
          &r.unityAdsClickedCounter, &r.unityBannerLoadedCounter, &r.unityBannerClickedCounter, &r.googleAdsCounter,
          &r.googleAdsClickedCounter, &r.googleBannerLoadedCounter, &r.googleBannerClickedCounter,
          &r.reservedCounter1, &r.reservedCounter2, &r.reservedCounter3, &r.reservedCounter4, &r.vipCounter,
          &r.giftsCodeCounter, &r.refferalClosed, &r.starterBonus})
        *field = next++;
    // Progress starts at 2001, clear of the range 1001 to 1038 used above.
    for (std::size_t i = 0; i < r.missionsProgress.size(); ++i) r.missionsProgress[i] = 2001 + static_cast<int>(i);
    // A list of states cannot hold unique numbers, so the two lists get different states, written
    // as 1 and 3.
    r.rewardsStatus.assign(r.rewardsStatus.size(), RS::CAUGHT);
    r.streakRewardsStatus.assign(r.streakRewardsStatus.size(), RS::INACTIVE);
    r.rewardsDates.assign(r.rewardsDates.size(), MakeLocalTime(2026, 1, 1, 1, 1, 1));
    r.streakRewardsDates.assign(r.streakRewardsDates.size(), MakeLocalTime(2026, 2, 2, 2, 2, 2));
    r.showTitleDate = MakeLocalTime(2026, 3, 3, 3, 3, 3);
    r.giftSpawnDate = MakeLocalTime(2026, 4, 4, 4, 4, 4);
    r.streakSaveDate = MakeLocalTime(2026, 5, 5, 5, 5, 5);
    r.refferalCode = "CODE77";

    // Joins count copies with commas, as the writer does for lists: three times "1" gives "1,1,1".
    const auto repeated = [](std::size_t count, const std::string& text) {
        std::string list;
        for (std::size_t i = 0; i < count; ++i) list += (i > 0 ? "," : "") + text;
        return list;
    };
    std::string missions;
    for (int progress : r.missionsProgress) missions += (missions.empty() ? "" : ",") + std::to_string(progress);
    struct Position {
        int field;
        std::string text;
    };
    std::vector<Position> expected{
        {SAVE_COINS, "1001"},
        {SAVE_LIVES_COUNT, "1002"},
        {SAVE_WALL_SPEED_COUNT, "1003"},
        {SAVE_PLANE_NUMBER, "1004"},
        {SAVE_BACKGROUND_NUMBER, "1005"},
        {SAVE_WALL_NUMBER, "1006"},
        {SAVE_GEMS, "1007"},
        {SAVE_REWARDS_STATUS, repeated(r.rewardsStatus.size(), "1")},
        {SAVE_REWARDS_DATES, repeated(r.rewardsDates.size(), "01.01.2026 01:01:01")},
        {SAVE_DAILY_GEMS, "1008"},
        {SAVE_SAVE_TIME, FormatDateText(adapters.DeviceTime())},
        {SAVE_DAILY_COINS, "1009"},
        {SAVE_SLOW_DOWN_USED, "1010"},
        {SAVE_ADDITIONAL_LIVES_USED, "1011"},
        {SAVE_MISSIONS_PROGRESS, missions},
        {SAVE_COINS_RECEIVED, "1012"},
        {SAVE_GEMS_RECEIVED, "1013"},
        {SAVE_REWARDS_AD, "1014"},
        {SAVE_GIFT_TRIES, "1015"},
        {SAVE_EMAIL_BUG_TRIES, "1016"},
        {SAVE_CONFIRMATION_NUMBER, "1017"},
        {SAVE_SHOW_TITLE_DATE, "03.03.2026 03:03:03"},
        {SAVE_TUTORIAL, "1018"},
        {SAVE_GIFT_SPAWN_DATE, "04.04.2026 04:04:04"},
        {SAVE_COINS_OVERALL, "1019"},
        {SAVE_GEMS_OVERALL, "1020"},
        {SAVE_STREAK_SAVE_DATE, "05.05.2026 05:05:05"},
        {SAVE_STREAK_DAYS, "1021"},
        {SAVE_STREAK_REWARDS_STATUS, repeated(r.streakRewardsStatus.size(), "3")},
        {SAVE_STREAK_REWARDS_DATES, repeated(r.streakRewardsDates.size(), "02.02.2026 02:02:02")},
        {SAVE_REFFERAL_CODE, "CODE77"},
        {SAVE_WALLS_OVERALL, "1022"},
        {SAVE_REFFERAL_CLOSED, "1037"},
        {SAVE_STARTER_BONUS, "1038"},
    };
    // The 14 counters stand in one unbroken run in the same order as in the list above, so
    // position 34 holds 1023 + 1 = 1024. With the 34 entries above they make 48 expected fields,
    // and the shop list is the 49th.
    for (int counter = SAVE_FIRST_COUNTER; counter <= SAVE_LAST_COUNTER; ++counter)
        expected.push_back({counter, std::to_string(1023 + counter - SAVE_FIRST_COUNTER)});

    const std::string plain = r.BuildPlainSaveString();
    const auto fields = SplitText(plain, "|", 100);
    ASSERT_EQ(fields.size(), static_cast<std::size_t>(CLOUD_FIELDS_COUNT));
    // Each position once, the shop list's being checked on its own.
    ASSERT_EQ(expected.size() + 1, static_cast<std::size_t>(CLOUD_FIELDS_COUNT));
    for (const Position& position : expected) EXPECT_EQ(fields[position.field], position.text) << "field " << position.field;
    EXPECT_EQ(SplitText(fields[SAVE_SHOP_LIST], ";", 100).size(), Configuration::shopList().size());
}

TEST(SaveWriterTest, WritesOverWhateverItsRoomHeld) {
    // The writer takes over the string it is given as its room. The 3000 characters must neither
    // appear in the result nor lengthen it.
    SaveWriter out(std::string(3000, 'x'));
    out.Int(-5);
    // A "|" inside a text is dropped, because it would be read as the start of another field. The
    // separators in the expected result are the ones the writer itself puts between fields.
    out.Text("a|b");
    out.IntList({1, 22});
    EXPECT_EQ(out.Take(), "-5|ab|1,22");
}

TEST_F(SaveStringTest, WriterDatesMatchTheDateTextEverywhere) {
    CloudVariables r(&services);
    // The dates try the zero padding of year 1, a leap day, the last year of four digits and a
    // time with 999 ms, for which the text has no place. The writer must agree with FormatDateText
    // on all of them.
    for (LocalTime t : {MakeLocalTime(1, 1, 1), MakeLocalTime(2024, 2, 29, 23, 59, 59), MakeLocalTime(9999, 12, 31),
                        MakeLocalTime(2026, 1, 2, 3, 4, 5) + 999ms}) {
        r.showTitleDate = t;
        const std::string plain = r.BuildPlainSaveString();
        EXPECT_EQ(SplitText(plain, "|", 100)[SAVE_SHOW_TITLE_DATE], FormatDateText(t));
    }
}

TEST_F(SaveStringTest, SaveWrittenAndReadBackKeepsItsValues) {
    CloudVariables written = Filled();
    const std::string save = written.ConvertClassToString();
    ASSERT_FALSE(save.empty());

    // With the clock five minutes on, the 12:00:00 expected in saveDate can only come from the
    // save and not from the time of reading.
    adapters.AdvanceDeviceTime(5min);
    CloudVariables read(&services);
    EXPECT_EQ(read.ReadRecordString(Record(save)), CloudVariables::ReadResult::Applied);

    EXPECT_EQ(read.documentId, "doc");
    EXPECT_EQ(read.androidId, "and");
    EXPECT_EQ(read.iosId, "ios");
    EXPECT_EQ(read.facebookId, "fb");
    EXPECT_EQ(read.appleId, "apple");
    EXPECT_EQ(read.refferedBy, "ref");
    EXPECT_EQ(read.saveDate, MakeLocalTime(2026, 6, 1, 12, 0, 0));
    EXPECT_TRUE(read.isUserReady);
    EXPECT_TRUE(read.updateMissions);
    EXPECT_TRUE(read.updateConfirmationNumber);
    // Same day, so no reset; only INACTIVE missions read as TO_CATCH.
    auto expectedStatus = written.rewardsStatus;
    std::replace(expectedStatus.begin(), expectedStatus.end(), RS::INACTIVE, RS::TO_CATCH);
    EXPECT_EQ(read.rewardsStatus, expectedStatus);
    // Streak counted today already: statuses follow the streak day, caught and received stay.
    EXPECT_EQ(read.streakDays, 3);
    EXPECT_EQ(read.streakSaveDate, written.streakSaveDate);
    for (std::size_t i = 0; i < read.streakRewardsStatus.size(); ++i) {
        // The streak is 3 days long, so the entries with a minDay above 3 stay closed. Filled left
        // everything from index 2 on INACTIVE, which means that a TO_CATCH here was opened by the
        // reader.
        RS expected = i == 0   ? RS::RECEIVED
                      : i == 1 ? RS::CAUGHT
                               : (3 < Configuration::streakMissionsList()[i].minDay ? RS::INACTIVE : RS::TO_CATCH);
        EXPECT_EQ(read.streakRewardsStatus[i], expected) << i;
    }
    // Every other persistent field comes back as written: compare the plain strings minus the save time.
    const std::string writtenPlain = written.BuildPlainSaveString();
    const std::string readPlain = read.BuildPlainSaveString();
    auto a = SplitText(writtenPlain, "|", 100);
    auto b = SplitText(readPlain, "|", 100);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The save time is left out because it is made at each writing. The two state lists are
        // left out because reading changes them, and they were checked above.
        if (i == SAVE_SAVE_TIME || i == SAVE_REWARDS_STATUS || i == SAVE_STREAK_REWARDS_STATUS) continue;
        EXPECT_EQ(a[i], b[i]) << "field " << i;
    }
}

TEST_F(SaveStringTest, SameSaveReadTwiceIsRejectedTheSecondTime) {
    const std::string record = Record(Filled().ConvertClassToString());
    CloudVariables r(&services);
    ASSERT_EQ(r.ReadRecordString(record), CloudVariables::ReadResult::Applied);
    // Values unlike those in the save show whether the second read touches anything: coins has to
    // stay 1, while isUserReady is set again even though the save is rejected.
    r.coins = 1;
    r.isUserReady = false;

    EXPECT_EQ(r.ReadRecordString(record), CloudVariables::ReadResult::Rejected);
    EXPECT_EQ(r.coins, 1);
    EXPECT_TRUE(r.isUserReady);
    // The reload of a save just written meets this every time: a normal outcome, not an error.
    EXPECT_TRUE(log.Contains(LogLevel::Info,
                             "App: Save data: Convert string to class failed - wrong asave date 01.06.2026 12:00:00"));
    EXPECT_FALSE(log.Contains(LogLevel::Error, "wrong asave date"));
}

// A record made without progress (another program, a link alone) is a new player's, not damage.
TEST_F(SaveStringTest, AnEmptySaveIsANewRecordsAndKeepsTheProgressHeld) {
    CloudVariables r(&services);
    r.coins = 42;
    // The plain text contains the device time, so comparing it before and after works only while
    // the test clock stands still between the two calls.
    const auto before = r.BuildPlainSaveString();
    EXPECT_EQ(r.ReadRecordString(Record("")), CloudVariables::ReadResult::Rejected);
    EXPECT_EQ(r.BuildPlainSaveString(), before);
    // The identity parts are taken over although the save part is empty and the result is
    // Rejected.
    EXPECT_EQ(r.documentId, "doc");
    EXPECT_TRUE(r.isUserReady);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "App: Save data"));
}

TEST_F(SaveStringTest, OnlyANewerSaveReplacesTheAppliedOne) {
    CloudVariables writer = Filled();
    const std::string older = Record(writer.ConvertClassToString());
    // The save text keeps whole seconds, so one second is the smallest step that gives the second
    // save a later time. With equal times the newer save would count as already applied.
    adapters.AdvanceDeviceTime(1s);
    writer.coins = 2000;
    const std::string newer = Record(writer.ConvertClassToString());

    CloudVariables r(&services);
    ASSERT_EQ(r.ReadRecordString(newer), CloudVariables::ReadResult::Applied);
    // The record that arrives late is valid but an hour behind in content; its save time, 12:00:00
    // against the applied 12:00:01, is what turns it away.
    EXPECT_EQ(r.ReadRecordString(older), CloudVariables::ReadResult::Rejected);
    EXPECT_EQ(r.coins, 2000);
}

TEST_F(SaveStringTest, SaveFromYesterdayResetsTheDailyState) {
    const std::size_t daily = FirstMission(true);
    const std::size_t once = FirstMission(false);
    CloudVariables writer = Filled();
    writer.rewardsStatus[daily] = RS::CAUGHT;
    writer.rewardsStatus[once] = RS::CAUGHT;
    writer.missionsProgress[daily] = 40;
    writer.missionsProgress[once] = 3;
    const std::string record = Record(writer.ConvertClassToString());

    // Only about twelve hours have passed, but the date is another one. The reset goes by the
    // calendar day and not by 24 hours elapsed.
    adapters.SetDeviceTime(MakeLocalTime(2026, 6, 2, 0, 0, 5));
    CloudVariables r(&services);
    ASSERT_EQ(r.ReadRecordString(record), CloudVariables::ReadResult::Applied);
    EXPECT_EQ(r.dailyCoins, 0);
    EXPECT_EQ(r.dailyGems, 0);
    // The three daily allowances go back to their maximum, while the daily earnings above go to 0.
    EXPECT_EQ(r.rewardsAd, Configuration::MAX_DAILY_REWARDS);
    EXPECT_EQ(r.giftTries, Configuration::MAX_DAILY_INVALID_GIFT_TRIES);
    EXPECT_EQ(r.emailBugTries, Configuration::MAX_DAILY_EMAIL_BUG_TRIES);
    // The caught daily mission opens again without paying; the one-time mission keeps its state.
    EXPECT_EQ(r.rewardsStatus[daily], RS::TO_CATCH);
    EXPECT_EQ(r.missionsProgress[daily], 0);
    EXPECT_EQ(r.rewardsStatus[once], RS::CAUGHT);
    EXPECT_EQ(r.missionsProgress[once], 3);
    for (std::size_t i = 0; i < r.rewardsStatus.size(); ++i)
        if (Configuration::missionsList()[i].daily) {
            EXPECT_EQ(r.rewardsStatus[i], RS::TO_CATCH) << i;
        }
    // The coins are exactly those of the save, so reopening a caught mission has not credited its
    // reward.
    EXPECT_EQ(r.coins, 1234);
    EXPECT_EQ(r.coinsOverall, 5000);
}

TEST_F(SaveStringTest, StoredLivesBelowOneReadAsOne) {
    // Zero, the lowest allowed value and a negative number all end at 1.
    for (int stored : {0, 1, -3}) {
        CloudVariables writer = Filled();
        writer.livesCount = stored;
        CloudVariables r(&services);
        r.ReadRecordString(Record(writer.ConvertClassToString()));
        EXPECT_EQ(r.livesCount, 1) << stored;
        // The number reported is one less than livesCount: the base life is held in the field but
        // not counted here.
        EXPECT_EQ(r.GetLivesCountNumber(), 0) << stored;
    }
}

TEST_F(SaveStringTest, StreakIsCountedWhenTheSaveIsRead) {
    struct Case {
        LocalTime lastCounted;
        int expectedDays;
        bool movedToNow;
    };
    const LocalTime now = adapters.DeviceTime();
    // The last counted day decides. Yesterday at 23:59 extends 4 to 5, two days ago starts again
    // at 1, and today at 00:00:01 leaves 4 and its date as they are. The April date shares its day
    // of the month with today, so comparing only that number would take it for today.
    for (const Case& c : {Case{MakeLocalTime(2026, 5, 31, 23, 59, 0), 5, true},
                          Case{MakeLocalTime(2026, 5, 30, 12, 0, 0), 1, true},
                          Case{MakeLocalTime(2026, 4, 1, 12, 0, 0), 1, true},
                          Case{MakeLocalTime(2026, 6, 1, 0, 0, 1), 4, false}}) {
        CloudVariables writer = Filled();
        writer.streakSaveDate = c.lastCounted;
        writer.streakDays = 4;
        CloudVariables r(&services);
        ASSERT_EQ(r.ReadRecordString(Record(writer.ConvertClassToString())), CloudVariables::ReadResult::Applied);
        EXPECT_EQ(r.streakDays, c.expectedDays) << FormatDateText(c.lastCounted);
        EXPECT_EQ(r.streakSaveDate, c.movedToNow ? now : c.lastCounted);
        // Open streak days follow the new streak length.
        for (std::size_t i = 2; i < r.streakRewardsStatus.size(); ++i) {
            // Indices 0 and 1 are left out because Filled marks them RECEIVED and CAUGHT, states
            // that reading keeps whatever the streak length.
            RS expected = r.streakDays < Configuration::streakMissionsList()[i].minDay ? RS::INACTIVE : RS::TO_CATCH;
            EXPECT_EQ(r.streakRewardsStatus[i], expected) << i;
        }
    }
}

TEST_F(SaveStringTest, StreakAtTheTopOfTheIntRangeIsHeldThere) {
    CloudVariables writer = Filled();
    // Counted last yesterday, so reading would add one day to the greatest int. The sum is held at
    // the limit and a warning is logged, where plain int arithmetic would overflow.
    writer.streakSaveDate = MakeLocalTime(2026, 5, 31, 12, 0, 0);
    writer.streakDays = kIntMax;
    CloudVariables r(&services);
    ASSERT_EQ(r.ReadRecordString(Record(writer.ConvertClassToString())), CloudVariables::ReadResult::Applied);
    EXPECT_EQ(r.streakDays, kIntMax);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "App: CloudVariables: streakDays held at 2147483647"));
}

TEST_F(SaveStringTest, ShorterSavesReadTheirTailByFieldCount) {
    const std::string plain = Filled().BuildPlainSaveString();
    const auto full = SplitText(plain, "|", 100);
    // The count decides which groups of fields are read, and a group is taken only when it is
    // complete. The streak fields 27 to 30 need 31 fields, so a save of 30 leaves streakDays at 1
    // although field 28 is there. The counters 33 to 46 need 47, so with 46 vipCounter keeps -1
    // although its own field 45 is present.
    struct Case {
        std::size_t count;
        int rewardsAd, giftTries, confirmationNumber, tutorial, streakDays, wallsOverall, vipCounter, starterBonus;
        std::string refferalCode;
    };
    // The target starts with its own tail values: 5 (no save value), 9, 0, 0, 1, -1, -1, -1, "own".
    for (const Case& c : {Case{18, 5, 9, 0, 0, 1, -1, -1, -1, "own"}, Case{19, 2, 9, 0, 0, 1, -1, -1, -1, "own"},
                          Case{22, 2, 4, 777, 0, 1, -1, -1, -1, "own"}, Case{30, 2, 4, 777, 1, 1, -1, -1, -1, "own"},
                          Case{31, 2, 4, 777, 1, 3, -1, -1, -1, "own"}, Case{33, 2, 4, 777, 1, 3, 321, -1, -1, "AB12CD"},
                          Case{46, 2, 4, 777, 1, 3, 321, -1, -1, "AB12CD"},
                          Case{47, 2, 4, 777, 1, 3, 321, 45, -1, "AB12CD"},
                          Case{49, 2, 4, 777, 1, 3, 321, 45, 1, "AB12CD"}}) {
        CloudVariables r(&services);
        r.giftTries = 9;
        // The value -1 occurs in none of these fields of the save, so it marks a field that the
        // reader has left alone.
        r.wallsOverall = r.vipCounter = r.starterBonus = -1;
        r.refferalCode = "own";
        ASSERT_EQ(r.ReadRecordString(Record(Encrypt(Join(full, c.count)))), CloudVariables::ReadResult::Applied)
            << c.count;
        EXPECT_EQ(r.rewardsAd, c.rewardsAd) << c.count;
        EXPECT_EQ(r.giftTries, c.giftTries) << c.count;
        EXPECT_EQ(r.confirmationNumber, c.confirmationNumber) << c.count;
        // The confirmation number is field 21, so at least 22 fields are needed before it counts
        // as read.
        EXPECT_EQ(r.updateConfirmationNumber, c.count > 21) << c.count;
        EXPECT_EQ(r.tutorial, c.tutorial) << c.count;
        EXPECT_EQ(r.streakDays, c.streakDays) << c.count;
        EXPECT_EQ(r.wallsOverall, c.wallsOverall) << c.count;
        EXPECT_EQ(r.vipCounter, c.vipCounter) << c.count;
        EXPECT_EQ(r.starterBonus, c.starterBonus) << c.count;
        EXPECT_EQ(r.refferalCode, c.refferalCode) << c.count;
        // Field 17 is the last one that every accepted save must have, so it is read at all of
        // these counts.
        EXPECT_EQ(r.gemsReceived, 12) << c.count;
    }
    EXPECT_TRUE(log.Contains("App: Firebase: Daily reward: <18 - reset rewards to max"));
}

TEST_F(SaveStringTest, ListsOfOtherLengthsFillWhatTheyCover) {
    // An older build with fewer elements and missions, and a newer one with more.
    const std::string original = Filled().BuildPlainSaveString();
    auto fields = SplitText(original, "|", 100);
    // Copies are needed because the parts are views into original and cannot be given new text of
    // another length.
    std::vector<std::string> owned(fields.begin(), fields.end());
    // Two elements for the first category, one for the second and none for the rest. What the text
    // does not cover keeps the state of the record read into, so element 2 of the first category
    // is TO_BUY although Filled had bought it.
    owned[SAVE_SHOP_LIST] = "2,2;2";
    // More states than there are missions: the surplus is ignored and the list in the record keeps
    // the size of the mission table.
    owned[SAVE_REWARDS_STATUS] = "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1";
    owned[SAVE_REWARDS_DATES] = "01.06.2026 10:00:00";
    owned[SAVE_MISSIONS_PROGRESS] = "";
    owned[SAVE_STREAK_REWARDS_STATUS] = "1";
    owned[SAVE_STREAK_REWARDS_DATES] = "";
    std::string plain;
    for (std::size_t i = 0; i < owned.size(); ++i) plain += (i ? "|" : "") + owned[i];

    CloudVariables r(&services);
    // The 6 occurs as a preset only, so finding it everywhere afterwards shows that an empty list
    // changes nothing.
    r.missionsProgress.assign(r.missionsProgress.size(), 6);
    ASSERT_EQ(r.ReadRecordString(Record(Encrypt(plain))), CloudVariables::ReadResult::Applied);
    EXPECT_EQ(r.shopList[0].elements[1].itemStatus, ItemStatus::BOUGHT);
    EXPECT_EQ(r.shopList[0].elements[2].itemStatus, ItemStatus::TO_BUY);
    EXPECT_EQ(r.shopList[1].elements[0].itemStatus, ItemStatus::BOUGHT);
    EXPECT_EQ(r.shopList.size(), Configuration::shopList().size());
    EXPECT_EQ(r.rewardsStatus.size(), Configuration::missionsList().size());
    EXPECT_EQ(r.rewardsDates[0], MakeLocalTime(2026, 6, 1, 10, 0, 0));
    EXPECT_EQ(r.missionsProgress, std::vector<int>(r.missionsProgress.size(), 6));
    EXPECT_EQ(r.streakRewardsStatus[0], RS::CAUGHT);
    EXPECT_EQ(r.streakRewardsStatus.size(), Configuration::streakMissionsList().size());
}

// Reading keeps the room of the last save's lists; none of its values may reach the next read.
TEST_F(SaveStringTest, ReadAfterALongerSaveKeepsNothingOfIt) {
    // This read leaves the full lists of Filled in the reader's room. The second read goes into
    // another object, because the same save time would be rejected by this one.
    CloudVariables first(&services);
    ASSERT_EQ(first.ReadRecordString(Record(Filled().ConvertClassToString())), CloudVariables::ReadResult::Applied);

    const std::string full = Filled().BuildPlainSaveString();
    auto fields = SplitText(full, "|", 100);
    std::vector<std::string> owned(fields.begin(), fields.end());
    owned[SAVE_SHOP_LIST] = "2";
    owned[SAVE_REWARDS_STATUS] = "";
    owned[SAVE_MISSIONS_PROGRESS] = "";
    owned[SAVE_STREAK_REWARDS_STATUS] = "1";
    owned[SAVE_STREAK_REWARDS_DATES] = "";
    std::string plain;
    for (std::size_t i = 0; i < owned.size(); ++i) plain += (i ? "|" : "") + owned[i];
    CloudVariables r(&services);
    // An untouched record supplies the values expected wherever the second save says nothing.
    const CloudVariables fresh(&services);
    r.missionsProgress.assign(r.missionsProgress.size(), 6);
    ASSERT_EQ(r.ReadRecordString(Record(Encrypt(plain))), CloudVariables::ReadResult::Applied);
    EXPECT_EQ(r.shopList[0].elements[2].itemStatus, fresh.shopList[0].elements[2].itemStatus);
    EXPECT_EQ(r.shopList[1].elements[1].itemStatus, fresh.shopList[1].elements[1].itemStatus);
    EXPECT_EQ(r.rewardsStatus, fresh.rewardsStatus);
    EXPECT_EQ(r.missionsProgress, std::vector<int>(r.missionsProgress.size(), 6));
    EXPECT_EQ(r.streakRewardsDates, fresh.streakRewardsDates);
}

TEST_F(SaveStringTest, SelectionOutsideTheCatalogueFallsBackToTheFreeItem) {
    CloudVariables writer = Filled();
    // One number lies past the end of the catalogue and one below its start, and both turn into 0.
    // The wall number is valid and has to survive, so the fallback works on each selection
    // separately.
    writer.planeNumber = 99;
    writer.backgroundNumber = -1;
    writer.wallNumber = 2;
    CloudVariables r(&services);
    r.ReadRecordString(Record(writer.ConvertClassToString()));
    EXPECT_EQ(r.planeNumber, 0);
    EXPECT_EQ(r.backgroundNumber, 0);
    EXPECT_EQ(r.wallNumber, 2);
}

TEST_F(SaveStringTest, ReferralCodeCannotBreakTheFieldLayout) {
    CloudVariables writer = Filled();
    // Written as it stands, the "|" would make 50 fields out of 49 and the whole save would be
    // refused. The writer leaves it out, and the correct last field, starterBonus, shows that
    // nothing has shifted.
    writer.refferalCode = "AB|12";
    CloudVariables r(&services);
    ASSERT_EQ(r.ReadRecordString(Record(writer.ConvertClassToString())), CloudVariables::ReadResult::Applied);
    EXPECT_EQ(r.refferalCode, "AB12");
    EXPECT_EQ(r.starterBonus, 1);
}

TEST_F(SaveStringTest, RecordWithSixPartsKeepsTheInviter) {
    CloudVariables r(&services);
    r.refferedBy = "earlier";
    // Six parts end with the Apple id. As there is no inviter part, the value already held stays
    // in place.
    ASSERT_EQ(r.ReadRecordString("d{?}a{?}i{?}f{?}" + Filled().ConvertClassToString() + "{?}p"),
              CloudVariables::ReadResult::Applied);
    EXPECT_EQ(r.appleId, "p");
    EXPECT_EQ(r.refferedBy, "earlier");
}

TEST_F(SaveStringTest, MalformedInputIsRejectedAndLogged) {
    const std::string plain = Filled().BuildPlainSaveString();
    auto fields = SplitText(plain, "|", 100);
    // Builds the full save again with a single field changed, so each case below breaks one rule
    // at a time.
    auto replaced = [&](std::size_t field, std::string value) {
        std::string out;
        for (std::size_t i = 0; i < fields.size(); ++i) out += std::string(i ? "|" : "") + (i == field ? value : std::string(fields[i]));
        return out;
    };
    std::string otherKey = Configuration::SaveEncryptionKey();
    // Flipping one bit keeps the key at its length, so the failure comes from the content and not
    // from the check of the key size.
    otherKey[5] ^= 1;
    struct Case {
        std::string name;
        std::string record;
        std::string logged;
        // The ids are taken once the record has six or seven parts, before the save inside is
        // decrypted. Only a wrong number of parts leaves the old ids in place.
        bool identityTaken;
    };
    // A save may have 18 to 49 fields, and the cases try 17 and 50. In the number cases,
    // 2147483648 is one above the int range, state 4 is one above INACTIVE and shop state 3 one
    // above BOUGHT. A case with an empty text to look for accepts any reason for the failure.
    const std::string wrongFields = "wrong amout of array elements ";
    const std::vector<Case> cases = {
        {"empty", "", "wrong amout of main fields", false},
        {"five parts", "d{?}a{?}i{?}f{?}" + Encrypt(plain), "wrong amout of main fields", false},
        {"eight parts", Record(Encrypt(plain)) + "{?}x", "wrong amout of main fields", false},
        {"not base64", Record("%%%%not base64%%%%"), "save cannot be decrypted", true},
        {"base64 of junk", Record("AAAAAAAAAAAAAAAAAAAAAA=="), "save cannot be decrypted", true},
        {"other key", Record(EncryptSaveText(crypto, otherKey, plain, Configuration::Deployment().SAVE_IV_BYTE).value()), "", true},
        {"17 fields", Record(Encrypt(Join(fields, 17))), wrongFields + "17", true},
        {"50 fields", Record(Encrypt(plain + "|0")), wrongFields + "50", true},
        // Counting stops one past the most fields a save can have.
        {"60 fields", Record(Encrypt(plain + "|0|0|0|0|0|0|0|0|0|0|0")), wrongFields + "50 fields", true},
        {"text in coins", Record(Encrypt(replaced(SAVE_COINS, "12a"))), "wrong field 0", true},
        {"empty gems", Record(Encrypt(replaced(SAVE_GEMS, ""))), "wrong field 7", true},
        {"plus sign", Record(Encrypt(replaced(SAVE_LIVES_COUNT, "+2"))), "wrong field 1", true},
        {"overflow", Record(Encrypt(replaced(SAVE_DAILY_COINS, "2147483648"))), "wrong field 12", true},
        {"status out of range", Record(Encrypt(replaced(SAVE_REWARDS_STATUS, "0,4"))), "wrong field 8", true},
        {"shop state out of range", Record(Encrypt(replaced(SAVE_SHOP_LIST, "2,3"))), "wrong field 6", true},
        {"bad save time", Record(Encrypt(replaced(SAVE_SAVE_TIME, "2026-06-01 12:00:00"))), "wrong field 11", true},
        {"bad mission date", Record(Encrypt(replaced(SAVE_REWARDS_DATES, "31.02.2026 10:00:00"))), "wrong field 9", true},
        {"bad tail number", Record(Encrypt(replaced(SAVE_STARTER_BONUS, "x"))), "wrong field 48", true},
        {"bad streak date", Record(Encrypt(replaced(SAVE_STREAK_SAVE_DATE, ""))), "wrong field 27", true},
        {"date list ends in a comma", Record(Encrypt(replaced(SAVE_REWARDS_DATES, "01.06.2026 10:00:00,"))),
         "wrong field 9", true},
        {"date one digit too long", Record(Encrypt(replaced(SAVE_SAVE_TIME, "01.06.2026 12:00:000"))),
         "wrong field 11", true},
        {"semicolon in a flat list", Record(Encrypt(replaced(SAVE_REWARDS_STATUS, "1;1"))), "wrong field 8", true},
        {"empty shop element", Record(Encrypt(replaced(SAVE_SHOP_LIST, "2,,2"))), "wrong field 6", true},
        {"blank after a number", Record(Encrypt(replaced(SAVE_MISSIONS_PROGRESS, "1,2 "))), "wrong field 15", true},
    };
    for (const Case& c : cases) {
        CloudVariables r(&services);
        r.coins = 42;
        r.livesCount = 3;
        r.documentId = "old";
        // Taken before the read and compared after it: a bad field anywhere, even the last one,
        // must leave the progress untouched. The reader therefore cannot write fields into the
        // record while it is still checking the rest.
        const auto before = r.BuildPlainSaveString();
        // Takes out the lines of the previous case, which could otherwise satisfy the checks
        // below.
        log.TakeLines();
        EXPECT_EQ(r.ReadRecordString(c.record), CloudVariables::ReadResult::Unreadable) << c.name;
        // A player counts as ready even when the save could not be read.
        EXPECT_TRUE(r.isUserReady) << c.name;
        EXPECT_EQ(r.BuildPlainSaveString(), before) << c.name;
        EXPECT_EQ(r.documentId, c.identityTaken ? "doc" : "old") << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "App: Save data: Convert string to class failed - " + c.logged))
            << c.name;
        EXPECT_TRUE(log.Contains("App: Firebase Load League User Callback: Load user data: ConvertStringToClass END"))
            << c.name;
    }
}

// What the number and list rules let through, and the fields a short save's count makes the reader skip.
TEST_F(SaveStringTest, ReaderTakesEveryFormTheRulesAllow) {
    const std::string plain = Filled().BuildPlainSaveString();
    auto fields = SplitText(plain, "|", 100);
    std::vector<std::string> owned(fields.begin(), fields.end());
    // Leading zeros do not count towards the range: the text is far longer than an int can be, yet
    // its value is 7.
    owned[SAVE_COINS] = "0000000000000000000007";
    owned[SAVE_GEMS] = "-0";
    owned[SAVE_DAILY_GEMS] = "-2147483648";
    // The second of the three categories is empty and therefore skipped, unlike an empty element
    // between two commas, which makes a save unreadable.
    owned[SAVE_SHOP_LIST] = "0002,1;;02";
    owned[SAVE_REWARDS_STATUS] = "00,3";
    owned[SAVE_MISSIONS_PROGRESS] = "-5,0010";
    // With 29 fields the streak fields 27 and 28 are not read, so nothing checks them.
    owned[SAVE_STREAK_SAVE_DATE] = "not a date";
    owned[SAVE_STREAK_DAYS] = "x";
    // Keeps the fields 0 to 28. The streak group needs 31 fields, so the two broken texts are at
    // the end of the save but are passed over.
    owned.resize(SAVE_STREAK_DAYS + 1);
    std::string save;
    for (std::size_t i = 0; i < owned.size(); ++i) save += (i ? "|" : "") + owned[i];

    CloudVariables r(&services);
    r.streakDays = 8;
    // Neither the default nor a value from the save, so it shows that the empty category was left
    // alone.
    r.shopList[1].elements[0].itemStatus = ItemStatus::NOT_ENOUGH_MONEY;
    r.missionsProgress.assign(r.missionsProgress.size(), 6);
    ASSERT_EQ(r.ReadRecordString(Record(Encrypt(save))), CloudVariables::ReadResult::Applied);
    EXPECT_EQ(r.coins, 7);
    EXPECT_EQ(r.gems, 0);
    EXPECT_EQ(r.dailyGems, kIntMin);
    EXPECT_EQ(r.shopList[0].elements[0].itemStatus, ItemStatus::BOUGHT);
    EXPECT_EQ(r.shopList[0].elements[1].itemStatus, ItemStatus::NOT_ENOUGH_MONEY);
    EXPECT_EQ(r.shopList[1].elements[0].itemStatus, ItemStatus::NOT_ENOUGH_MONEY);  // the empty category
    EXPECT_EQ(r.shopList[2].elements[0].itemStatus, ItemStatus::BOUGHT);
    EXPECT_EQ(r.rewardsStatus[0], RS::TO_CATCH);
    EXPECT_EQ(r.rewardsStatus[1], RS::TO_CATCH);  // INACTIVE reads as TO_CATCH
    EXPECT_EQ(r.missionsProgress[0], -5);
    EXPECT_EQ(r.missionsProgress[1], 10);
    EXPECT_EQ(r.missionsProgress[2], 6);
    EXPECT_EQ(r.streakDays, 8);
}

TEST_F(SaveStringTest, ReaderLogsItsStepsInOrder) {
    CloudVariables r(&services);
    r.ReadRecordString(Record(Filled().ConvertClassToString()));
    // The whole log is compared, so filling and writing the record must not log anything
    // themselves. The reward number is 2 both before and after the reset step, because the save is
    // from the same day.
    const std::vector<std::string> expected = {
        "App: Firebase Load League User Callback: Load user data: ConvertStringToClass",
        "App: ConvertStringToClass: 5",
        "App: ConvertStringToClass: 5b",
        "App: ConvertStringToClass: 7",
        "App: ConvertStringToClass: 10",
        "App: ConvertStringToClass: 17",
        "App: Firebase: Daily reward: 18",
        "App: Firebase: Daily reward number: 2",
        "App: Firebase: Daily reward number after reset: 2",
        "App: ConvertStringToClass: 20",
        "App: ConvertStringToClass: 23",
        "App: ConvertStringToClass: 23a",
        "App: ConvertStringToClass: 23b: AB12CD",
        "App: ConvertStringToClass: 23c: 321",
        "App: ConvertStringToClass: 24",
        "App: ConvertStringToClass: Finished",
        "App: Firebase Load League User Callback: Load user data: ConvertStringToClass END",
    };
    EXPECT_EQ(log.Lines(), expected);
}

TEST_F(SaveStringTest, MergeAddsTheOtherAccountsProgress) {
    const std::size_t daily = FirstMission(true);
    const std::size_t once = FirstMission(false);
    // The other account gets the better state in both missions. For the daily one its date, 09:00,
    // is later than 08:00 and wins; for the one-time one it is earlier than 10:00 and wins too.
    CloudVariables other = Filled();
    other.livesCount = 2;
    other.shopList[2].elements[4].itemStatus = ItemStatus::BOUGHT;
    other.rewardsStatus.assign(other.rewardsStatus.size(), RS::TO_CATCH);
    other.rewardsStatus[daily] = RS::CAUGHT;
    other.rewardsStatus[once] = RS::RECEIVED;
    other.rewardsDates.assign(other.rewardsDates.size(), MakeLocalTime(2026, 6, 1, 9, 0, 0));
    other.missionsProgress.assign(other.missionsProgress.size(), 7);
    const std::string record = Record(other.ConvertClassToString(), "otherDoc");

    CloudVariables live(&services);
    live.livesCount = 3;
    live.coins = 100;
    live.gems = 10;
    live.dailyCoins = 5;
    live.planeNumber = 1;
    live.documentId = "mine";
    live.rewardsStatus.assign(live.rewardsStatus.size(), RS::TO_CATCH);
    live.rewardsDates.assign(live.rewardsDates.size(), MakeLocalTime(2026, 6, 1, 8, 0, 0));
    live.rewardsDates[once] = MakeLocalTime(2026, 6, 1, 10, 0, 0);
    live.missionsProgress.assign(live.missionsProgress.size(), 1);
    // Older than the other save, so the merge has to move saveDate forward to 12:00 on 1 June.
    live.saveDate = MakeLocalTime(2026, 5, 1);
    live.MergeSave(record);

    // Amounts are added: coins 100 + 1234, gems 10 + 56, daily coins 5 + 88. Lives are 3 + 2 - 1 =
    // 4, because both sides include the same base life.
    EXPECT_EQ(live.livesCount, 4);
    EXPECT_EQ(live.coins, 1334);
    EXPECT_EQ(live.gems, 66);
    EXPECT_EQ(live.coinsOverall, 5000);
    EXPECT_EQ(live.coinsReceived, 11);
    EXPECT_EQ(live.wallSpeedCount, 3);
    EXPECT_EQ(live.slowDownUsedCounter, 9);
    EXPECT_EQ(live.dailyCoins, 93);  // the other save is from today
    EXPECT_EQ(live.saveDate, MakeLocalTime(2026, 6, 1, 12, 0, 0));
    EXPECT_EQ(live.shopList[2].elements[4].itemStatus, ItemStatus::BOUGHT);
    EXPECT_EQ(live.rewardsStatus[daily], RS::CAUGHT);
    EXPECT_EQ(live.rewardsDates[daily], MakeLocalTime(2026, 6, 1, 9, 0, 0));  // daily: the later date
    EXPECT_EQ(live.rewardsStatus[once], RS::RECEIVED);
    EXPECT_EQ(live.rewardsDates[once], MakeLocalTime(2026, 6, 1, 9, 0, 0));  // one-time: the earlier date
    // Progress is not added up: 1 and 7 give 7 and not 8.
    EXPECT_EQ(live.missionsProgress[daily], 7);
    // Everything else stays this account's.
    EXPECT_EQ(live.planeNumber, 1);
    EXPECT_EQ(live.documentId, "mine");
    EXPECT_EQ(live.refferalCode, "");
}

TEST_F(SaveStringTest, MergeOfAnOlderDayKeepsTodaysDailyState) {
    const std::size_t daily = FirstMission(true);
    const std::size_t once = FirstMission(false);
    CloudVariables other = Filled();
    other.missionsProgress.assign(other.missionsProgress.size(), 7);
    const std::string record = Record(other.ConvertClassToString());
    // Two days on, the daily amounts and daily missions of the other save belong to a past day and
    // are left out. One-time progress has no day, so its 7 still replaces the 1.
    adapters.AdvanceDeviceTime(std::chrono::days{2});

    CloudVariables live(&services);
    live.dailyCoins = 5;
    live.dailyGems = 1;
    live.missionsProgress.assign(live.missionsProgress.size(), 1);
    live.MergeSave(record);
    EXPECT_EQ(live.dailyCoins, 5);
    EXPECT_EQ(live.dailyGems, 1);
    EXPECT_EQ(live.missionsProgress[daily], 1);
    EXPECT_EQ(live.missionsProgress[once], 7);
}

TEST_F(SaveStringTest, MergeLivesCountTheBaseOnce) {
    struct Case {
        int live, other, expected;
    };
    // The base life is in both numbers, so the result is live + other - 1: 3 and 2 give 4, 1 and 6
    // give 6. A live count of 0 is first raised to 1, so that 0 and 1 give 1 and not 0.
    for (const Case& c : {Case{3, 2, 4}, Case{1, 1, 1}, Case{1, 6, 6}, Case{0, 1, 1}}) {
        CloudVariables other = Filled();
        other.livesCount = c.other;
        CloudVariables live(&services);
        live.livesCount = c.live;
        live.MergeSave(Record(other.ConvertClassToString()));
        EXPECT_EQ(live.livesCount, c.expected) << c.live << "+" << c.other;
    }
}

TEST_F(SaveStringTest, MergeSumsPastTheIntRangeAreHeldAtTheLimit) {
    struct Case {
        const char* name;
        // A pointer to member lets one loop set and check a different field in each case.
        int CloudVariables::*field;
        int live, other, expected;
    };
    // Twice 2,000,000,000 is 4,000,000,000, well above the limit of 2,147,483,647; the gems case
    // goes over it by exactly one, and the negative case ends at the lower limit. The daily fields
    // take part because the other save is from the same day.
    const Case cases[] = {
        {"coins", &CloudVariables::coins, 2'000'000'000, 2'000'000'000, kIntMax},
        {"coins", &CloudVariables::coins, -2'000'000'000, -2'000'000'000, kIntMin},
        {"gems", &CloudVariables::gems, kIntMax, 1, kIntMax},
        {"coinsReceived", &CloudVariables::coinsReceived, 2'000'000'000, 2'000'000'000, kIntMax},
        {"coinsOverall", &CloudVariables::coinsOverall, 2'000'000'000, 2'000'000'000, kIntMax},
        {"gemsReceived", &CloudVariables::gemsReceived, 2'000'000'000, 2'000'000'000, kIntMax},
        {"gemsOverall", &CloudVariables::gemsOverall, 2'000'000'000, 2'000'000'000, kIntMax},
        {"wallSpeedCount", &CloudVariables::wallSpeedCount, 2'000'000'000, 2'000'000'000, kIntMax},
        {"slowDownUsedCounter", &CloudVariables::slowDownUsedCounter, 2'000'000'000, 2'000'000'000, kIntMax},
        {"additioanlLivesUsedCounter", &CloudVariables::additioanlLivesUsedCounter, 2'000'000'000,
         2'000'000'000, kIntMax},
        {"livesCount", &CloudVariables::livesCount, 2'000'000'000, 2'000'000'000, kIntMax},
        {"dailyCoins", &CloudVariables::dailyCoins, 2'000'000'000, 2'000'000'000, kIntMax},
        {"dailyGems", &CloudVariables::dailyGems, 2'000'000'000, 2'000'000'000, kIntMax},
    };
    for (const Case& c : cases) {
        CloudVariables other = Filled();
        other.*c.field = c.other;
        CloudVariables live(&services);
        live.*c.field = c.live;
        log.TakeLines();
        live.MergeSave(Record(other.ConvertClassToString()));
        EXPECT_EQ(live.*c.field, c.expected) << c.name;
        // The warning names the field and the limit, so a new field in the merge needs its own
        // name there to pass a case like these.
        EXPECT_TRUE(
            log.Contains(LogLevel::Warning, "App: CloudVariables: Merge save: " + std::string(c.name) +
                                                " held at " + std::to_string(c.expected)))
            << c.name;
        // Coins start at 0 and get the 1234 of Filled, so holding one field at the limit does not
        // stop the merge of the others. The coins cases are left out because there the field
        // itself is the one held.
        if (c.field != &CloudVariables::coins) {
            EXPECT_EQ(live.coins, 1234) << c.name << ": the rest still adds up";
        }
    }
}

TEST_F(SaveStringTest, MergeOfAnUnreadableSaveChangesNothing) {
    CloudVariables live(&services);
    live.livesCount = 3;
    live.coins = 100;
    // The merge reads the other save in full before adding anything; if that fails, the plain text
    // must be the same as here.
    const auto before = live.BuildPlainSaveString();
    live.MergeSave(Record("garbage"));
    EXPECT_EQ(live.BuildPlainSaveString(), before);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "App: Save data: Merge save skipped"));
}

TEST_F(SaveStringTest, TemporaryRecordReadsAWholeSave) {
    CloudVariables temporary(&services, CloudVariables::TemporaryRecord{});
    // A temporary record starts without the shop catalogue, so the reader itself has to build the
    // list before it can fill in states. If the list were already there, the test would show
    // nothing.
    ASSERT_TRUE(temporary.shopList.empty());
    ASSERT_EQ(temporary.ReadRecordString(Record(Filled().ConvertClassToString())), CloudVariables::ReadResult::Applied);
    // Has to stop the test when it fails, because the next line indexes into the list.
    ASSERT_EQ(temporary.shopList.size(), Configuration::shopList().size());
    EXPECT_EQ(temporary.shopList[0].elements[2].itemStatus, ItemStatus::BOUGHT);
    EXPECT_EQ(temporary.coins, 1234);
    EXPECT_EQ(temporary.starterBonus, 1);
}

TEST(SplitTextTest, KeepsEmptyPartsAndStopsPastTheLimit) {
    EXPECT_EQ(SplitText("a{?}{?}b", "{?}", 10), (std::vector<std::string_view>{"a", "", "b"}));
    // An empty text is one empty part and not zero parts.
    EXPECT_EQ(SplitText("", "|", 10), (std::vector<std::string_view>{""}));
    // Eight parts with a limit of 3 give 4: the split stops one past the limit, which is enough
    // for a caller to see that there are too many. This is why a save of 60 fields is logged as
    // having 50.
    EXPECT_EQ(SplitText("|||||||", "|", 3).size(), 4u);
}

}  // namespace
}  // namespace vortello
