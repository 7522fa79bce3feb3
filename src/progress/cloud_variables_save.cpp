// CloudVariables: the save text (encryption, writing, reading, applying) and the merge of two saves.
#include "progress/cloud_variables.h"

#include <algorithm>
#include <array>

#include "engine/text.h"
#include "platform/date_text.h"
#include "progress/checked_math.h"
#include "progress/configuration.h"
#include "progress/save_cipher.h"

namespace vortello {

namespace {

// A mission index past the configured list is treated as not daily, so its stored progress is
// never reset by a change of day.
bool IsDaily(std::size_t mission) {
    const auto& missions = Configuration::missionsList();
    return mission < missions.size() && missions[mission].daily;
}

bool SelectionExists(int category, int index) {
    return Configuration::ShopElementAt(category, index) != nullptr;
}

}  // namespace

// An empty result stands for a missing crypto service as well as for a failed encryption; only the
// second is logged. A caller that must tell failure from text should use the optional result of
// TryConvertClassToString for the whole save.
std::string CloudVariables::EncryptString(const std::string& key, const std::string& plainText) const {
    if (services_ == nullptr || services_->crypto == nullptr) return {};
    auto cipher = EncryptSaveText(*services_->crypto, key, plainText, Configuration::Deployment().SAVE_IV_BYTE);
    if (!cipher) {
        Error("App: Save data: Encryption failed");
        return {};
    }
    return *cipher;
}

std::string CloudVariables::DecryptString(const std::string& key, const std::string& cipherText) const {
    if (services_ == nullptr || services_->crypto == nullptr) return {};
    auto plain = DecryptSaveText(*services_->crypto, key, cipherText, Configuration::Deployment().SAVE_IV_BYTE);
    if (!plain) {
        Error("App: Save data: Decryption failed");
        return {};
    }
    return *plain;
}

std::string CloudVariables::BuildPlainSaveString() const {
    SaveWriter out;
    WritePlainSave(out);
    return out.Take();
}

// The fields carry no names, so their order is the format: moving, removing or inserting one
// shifts the fields after it for the reader. ApplySave tests for the later fields with Has, which
// lets shorter saves still be read.
void CloudVariables::WritePlainSave(SaveWriter& out) const {
    out.Int(coins);
    out.Int(livesCount);
    out.Int(wallSpeedCount);
    out.Int(planeNumber);
    out.Int(backgroundNumber);
    out.Int(wallNumber);
    // Each category is opened before its items, so the reader can find where one category ends and
    // the next begins even when their lengths change between builds.
    out.BeginNestedList();
    for (const auto& category : shopList) {
        out.NestedCategory();
        for (const auto& element : category.elements) out.NestedItem(static_cast<int>(element.itemStatus));
    }
    out.Int(gems);
    out.EnumList(rewardsStatus);
    out.DateList(rewardsDates);
    out.Int(dailyGems);
    // The time of writing is stored, not the saveDate held in memory. ReadSave compares such times
    // to tell a newer save from one already applied.
    out.Date(Now());
    out.Int(dailyCoins);
    out.Int(slowDownUsedCounter);
    out.Int(additioanlLivesUsedCounter);
    out.IntList(missionsProgress);
    out.Int(coinsReceived);
    out.Int(gemsReceived);
    out.Int(rewardsAd);
    out.Int(giftTries);
    out.Int(emailBugTries);
    out.Int(confirmationNumber);
    out.Date(showTitleDate);
    out.Int(tutorial);
    out.Date(giftSpawnDate);
    out.Int(coinsOverall);
    out.Int(gemsOverall);
    out.Date(streakSaveDate);
    out.Int(streakDays);
    out.EnumList(streakRewardsStatus);
    out.DateList(streakRewardsDates);
    out.Text(refferalCode);
    out.Int(wallsOverall);
    // This order must stay the same as the one in CounterField, which puts the counters back by
    // position. Swapping two names in one place alone would exchange their values on the next
    // load.
    for (int counter : {unityAdsCounter, unityAdsClickedCounter, unityBannerLoadedCounter, unityBannerClickedCounter,
                        googleAdsCounter, googleAdsClickedCounter, googleBannerLoadedCounter,
                        googleBannerClickedCounter, reservedCounter1, reservedCounter2, reservedCounter3,
                        reservedCounter4, vipCounter, giftsCodeCounter})
        out.Int(counter);
    out.Int(refferalClosed);
    out.Int(starterBonus);
}

// No value means that nothing usable was made, so a caller can keep the stored save instead of
// overwriting it with an empty one. ConvertClassToString turns that case into an empty string.
std::optional<std::string> CloudVariables::TryConvertClassToString() {
    if (services_ == nullptr || services_->crypto == nullptr) {
        Error("App: Save data: Convert class to string failed - no cipher");
        return std::nullopt;
    }
    // The plain text lives only until it is encrypted; its room is kept for the next save.
    thread_local std::string spare;
    // The buffer is moved out of the spare and moved back after encryption, on success and on
    // failure alike, so its capacity carries over to the next save on this thread.
    SaveWriter out(std::move(spare));
    WritePlainSave(out);
    std::string plain = out.Take();
    auto cipher = EncryptSaveText(*services_->crypto, Configuration::SaveEncryptionKey(), plain,
                                  Configuration::Deployment().SAVE_IV_BYTE);
    spare = std::move(plain);
    if (!cipher) Error("App: Save data: Convert class to string failed - encryption failed");
    return cipher;
}

std::string CloudVariables::ConvertClassToString() {
    return TryConvertClassToString().value_or(std::string{});
}

// Drops the read result. Callers that need to know whether the save was applied, as MergeSave
// does, use ReadRecordString.
void CloudVariables::ConvertStringToClass(const std::string& saveString) {
    ReadRecordString(saveString);
}

// Splits the record into its heading fields and its encrypted save. The ids are taken as soon as
// the number of parts is right, so they change even when the save itself is then found Rejected or
// Unreadable.
CloudVariables::ReadResult CloudVariables::ReadRecordString(std::string_view recordString) {
    Info("App: Firebase Load League User Callback: Load user data: ConvertStringToClass");
    ReadResult result = ReadResult::Unreadable;
    // The body is a lambda so that its early return still reaches the lines below: isUserReady
    // becomes true whatever the result, and a damaged record does not keep the rest of the game
    // waiting for it.
    [&] {
        // One place more than the allowed number of fields lets a record with too many parts show
        // up as a count above the limit, rather than pass as a full one.
        std::array<std::string_view, CLOUD_HEADING_FIELDS_COUNT + 1> parts;
        const std::size_t count = SplitTextInto(recordString, RECORD_SEPARATOR, parts);
        if (count > static_cast<std::size_t>(CLOUD_HEADING_FIELDS_COUNT) ||
            count < static_cast<std::size_t>(RECORD_REQUIRED_PARTS)) {
            Error("App: Save data: Convert string to class failed - wrong amout of main fields");
            return;
        }
        documentId = parts[0];
        androidId = parts[1];
        iosId = parts[2];
        facebookId = parts[3];
        appleId = parts[5];
        // The last heading field is optional. A record without it leaves refferedBy as it was.
        if (count == static_cast<std::size_t>(CLOUD_HEADING_FIELDS_COUNT)) refferedBy = parts[6];

        // The room of the last read's buffers and lists is kept, so reading save after save
        // allocates nothing for them; a read started while this one runs takes fresh ones.
        thread_local SaveReadRoom spare;
        SaveReadRoom room = std::move(spare);
        result = ReadSave(parts[RECORD_SAVE_PART], room);
        spare = std::move(room);
    }();
    Info("App: Firebase Load League User Callback: Load user data: ConvertStringToClass END");
    isUserReady = true;
    return result;
}

// Each check comes before ApplySave, so a save that is empty, cannot be decrypted, has a wrong
// field or is not newer leaves the progress held untouched. Rejected means there was nothing to
// take; Unreadable means the text was damaged or the cipher missing.
CloudVariables::ReadResult CloudVariables::ReadSave(std::string_view cipherText, SaveReadRoom& room) {
    if (cipherText.empty()) {
        // A record made without progress (by another program, or a sign-in alone): nothing to apply.
        Info("App: Save data: the record holds no save yet");
        return ReadResult::Rejected;
    }
    if (services_ == nullptr || services_->crypto == nullptr ||
        !DecryptSaveTextInto(*services_->crypto, Configuration::SaveEncryptionKey(), cipherText,
                             Configuration::Deployment().SAVE_IV_BYTE, room.cipher, room.plain)) {
        Error("App: Save data: Convert string to class failed - save cannot be decrypted");
        return ReadResult::Unreadable;
    }

    ParsedSave& save = room.save;
    const SaveParseResult parsed = ParseSaveString(room.plain, save);
    switch (parsed.status) {
        case SaveParseResult::Status::TooManyFields:
        case SaveParseResult::Status::TooFewFields:
            Error("App: Save data: Convert string to class failed - wrong amout of array elements " +
                  std::to_string(parsed.fieldCount) + " fields");
            return ReadResult::Unreadable;
        case SaveParseResult::Status::BadField:
            Error("App: Save data: Convert string to class failed - wrong field " + std::to_string(parsed.badField));
            return ReadResult::Unreadable;
        case SaveParseResult::Status::Ok:
            break;
    }

    // Equal times are refused too. With 10:00 held, a save from 10:00 or 9:59 is Rejected and one
    // from 10:01 is applied. While saveDate is still MinimumDate, no progress has been dated yet
    // and a save of any time is taken.
    if (saveDate != MinimumDate() && !(saveDate < save.saveTime)) {
        // The reload of the save just written, or an older one: the progress held is kept.
        Info("App: Save data: Convert string to class failed - wrong asave date " + FormatDateText(saveDate));
        return ReadResult::Rejected;
    }
    ApplySave(save);
    return ReadResult::Applied;
}

// Copies a parsed save into the fields and brings the daily values up to today. The time is read
// once, so a midnight passing during the call cannot give two parts of the save different days.
void CloudVariables::ApplySave(const ParsedSave& save) {
    const LocalTime now = Now();
    const auto today = CalendarDay(now);

    coins = save.coins;
    // A stored 0 means no additional life, like 1; anything lower is damage and is read the same way.
    livesCount = std::max(save.livesCount, 1);
    wallSpeedCount = save.wallSpeedCount;
    // A selection outside the catalogue would send the flight and the shop past their tables; the
    // first element of each category is free and always owned.
    planeNumber = SelectionExists(Configuration::SHOP_CATEGORY_AVATARS, save.planeNumber) ? save.planeNumber : 0;
    backgroundNumber =
        SelectionExists(Configuration::SHOP_CATEGORY_WORLDS, save.backgroundNumber) ? save.backgroundNumber : 0;
    wallNumber = SelectionExists(Configuration::SHOP_CATEGORY_BLOCKS, save.wallNumber) ? save.wallNumber : 0;
    Info("App: ConvertStringToClass: 5");
    // Runs after planeNumber is set, because the menu picture is looked up from it.
    if (avatartMainMenu != nullptr) setMainMenuAnimation();
    Info("App: ConvertStringToClass: 5b");

    // The states below are written into existing elements, so the list has to be built first; with
    // an empty list they would all be dropped.
    if (shopList.empty()) BuildShopListFromCatalogue();
    // Saves of older builds hold fewer elements; extra entries of newer builds have no element here.
    std::size_t categoryStart = 0;
    // The states lie in one flat list, and shopCategoryEnds holds the end of each category in it.
    // With ends 3 and 5, the first category takes states 0 to 2 and the second takes 3 and 4. The
    // ends must not decrease, since the difference is unsigned.
    for (std::size_t c = 0; c < std::min(shopList.size(), save.shopCategoryEnds.size()); ++c) {
        auto& elements = shopList[c].elements;
        const std::size_t states = save.shopCategoryEnds[c] - categoryStart;
        for (std::size_t e = 0; e < std::min(elements.size(), states); ++e)
            elements[e].itemStatus = save.shopStates[categoryStart + e];
        // The next start comes from the stored end, not from the number of elements copied, so a
        // category with extra stored entries does not shift the following ones.
        categoryStart = save.shopCategoryEnds[c];
    }
    gems = save.gems;
    // A stored INACTIVE is read as TO_CATCH, since missions here have no day to wait for, unlike
    // the streak missions. Missions beyond the stored list keep the status they have.
    for (std::size_t i = 0; i < std::min(rewardsStatus.size(), save.rewardsStatus.size()); ++i)
        rewardsStatus[i] = save.rewardsStatus[i] == RewardStatus::INACTIVE ? RewardStatus::TO_CATCH : save.rewardsStatus[i];
    Info("App: ConvertStringToClass: 7");

    // Must follow the status loop, which would otherwise overwrite the reset. A daily mission
    // dated yesterday opens again as TO_CATCH, while one dated today keeps its CAUGHT or RECEIVED.
    // The old date is still copied.
    for (std::size_t i = 0; i < std::min(rewardsDates.size(), save.rewardsDates.size()); ++i) {
        const LocalTime date = save.rewardsDates[i];
        if (CalendarDay(date) < today && IsDaily(i) && i < rewardsStatus.size()) rewardsStatus[i] = RewardStatus::TO_CATCH;
        rewardsDates[i] = date;
    }

    saveDate = save.saveTime;
    // Compares calendar days, not elapsed hours: a save from 23:50 read at 0:10 already belongs to
    // an earlier day and resets the daily values.
    const bool newDay = CalendarDay(saveDate) < today;
    dailyGems = save.dailyGems;
    Info("App: ConvertStringToClass: 10");
    dailyCoins = save.dailyCoins;
    if (newDay) {
        dailyGems = 0;
        dailyCoins = 0;
    }
    slowDownUsedCounter = save.slowDownUsedCounter;
    additioanlLivesUsedCounter = save.additioanlLivesUsedCounter;

    for (std::size_t i = 0; i < std::min(missionsProgress.size(), save.missionsProgress.size()); ++i)
        missionsProgress[i] = newDay && IsDaily(i) ? 0 : save.missionsProgress[i];

    coinsReceived = save.coinsReceived;
    gemsReceived = save.gemsReceived;
    Info("App: ConvertStringToClass: 17");

    // A save too short to hold this field gets the full daily number, the same as on a new day.
    if (save.Has(SAVE_REWARDS_AD)) {
        Info("App: Firebase: Daily reward: 18");
        rewardsAd = save.rewardsAd;
        Info("App: Firebase: Daily reward number: ", rewardsAd);
        if (newDay) rewardsAd = Configuration::MAX_DAILY_REWARDS;
        Info("App: Firebase: Daily reward number after reset: ", rewardsAd);
    } else {
        Info("App: Firebase: Daily reward: <18 - reset rewards to max");
        rewardsAd = Configuration::MAX_DAILY_REWARDS;
    }
    // Unlike rewardsAd, a missing field here leaves the current value alone.
    if (save.Has(SAVE_GIFT_TRIES)) giftTries = newDay ? Configuration::MAX_DAILY_INVALID_GIFT_TRIES : save.giftTries;
    if (save.Has(SAVE_EMAIL_BUG_TRIES))
        emailBugTries = newDay ? Configuration::MAX_DAILY_EMAIL_BUG_TRIES : save.emailBugTries;
    Info("App: ConvertStringToClass: 20");

    if (save.Has(SAVE_CONFIRMATION_NUMBER)) {
        confirmationNumber = save.confirmationNumber;
        updateConfirmationNumber = true;
    }
    if (save.Has(SAVE_SHOW_TITLE_DATE)) showTitleDate = save.showTitleDate;
    if (save.Has(SAVE_TUTORIAL)) tutorial = save.tutorial;
    Info("App: ConvertStringToClass: 23");

    if (save.Has(SAVE_GIFT_SPAWN_DATE)) giftSpawnDate = save.giftSpawnDate;
    if (save.Has(SAVE_COINS_OVERALL)) coinsOverall = save.coinsOverall;
    if (save.Has(SAVE_GEMS_OVERALL)) gemsOverall = save.gemsOverall;
    // The last field of the streak group is tested, so its presence shows that the date, days and
    // statuses written before it are there as well.
    if (save.Has(SAVE_STREAK_REWARDS_DATES)) ApplyStreak(save, now);

    if (save.Has(SAVE_REFFERAL_CODE)) {
        Info("App: ConvertStringToClass: 23b: ", save.refferalCode);
        refferalCode = save.refferalCode;
        if (refferalCodeText != nullptr) {
            Info("App: ConvertStringToClass: 23bb: " + refferalCode);
            refferalCodeText->text = refferalCode;
            Info("App: ConvertStringToClass: 23bbb: " + refferalCodeText->text);
        }
    }
    if (save.Has(SAVE_WALLS_OVERALL)) {
        Info("App: ConvertStringToClass: 23c: ", save.wallsOverall);
        wallsOverall = save.wallsOverall;
    }
    // Testing the last counter covers the whole group: the counters are applied together or not at
    // all.
    if (save.Has(SAVE_LAST_COUNTER)) {
        for (int i = 0; i < SAVE_COUNTER_FIELDS; ++i) *CounterField(i) = save.counters[static_cast<std::size_t>(i)];
    }
    if (save.Has(SAVE_REFFERAL_CLOSED)) refferalClosed = save.refferalClosed;
    if (save.Has(SAVE_STARTER_BONUS)) starterBonus = save.starterBonus;

    Info("App: ConvertStringToClass: 24");
    updateMissions = true;
    Info("App: ConvertStringToClass: Finished");
}

// Restores the streak and then counts today in it. The order matters: streakDays must be final
// before the statuses are worked out from it.
void CloudVariables::ApplyStreak(const ParsedSave& save, LocalTime now) {
    streakSaveDate = save.streakSaveDate;
    streakDays = save.streakDays;
    // The streak is counted when a save is read on a later day than it was last counted.
    if (CalendarDay(streakSaveDate) < CalendarDay(now)) {
        // A streak of 4 becomes 5 when the last count was the day before, and 1 when it was three
        // days ago. On the same day this block is skipped and the streak stays 4.
        const int days = DaysBetween(streakSaveDate, now);
        if (days > 1)
            streakDays = 1;
        else if (!AddHeld(streakDays, 1))
            Warning("App: CloudVariables: streakDays held at " + std::to_string(streakDays));
        // Saves written from now on carry today's date, so reading one of them later the same day
        // does not count the day twice.
        streakSaveDate = now;
    }
    for (std::size_t i = 0; i < std::min(streakRewardsStatus.size(), save.streakRewardsStatus.size()); ++i)
        streakRewardsStatus[i] = save.streakRewardsStatus[i];
    Info("App: ConvertStringToClass: 23a");

    const auto& streaks = Configuration::streakMissionsList();
    const std::size_t count =
        std::min({streakRewardsDates.size(), streakRewardsStatus.size(), streaks.size(), save.streakRewardsDates.size()});
    // CAUGHT and RECEIVED survive, even when the streak has started over. The rest follow the
    // days: with streakDays 3, a mission with minDay 5 is INACTIVE and one with minDay 3 is
    // TO_CATCH, whatever the save said.
    for (std::size_t i = 0; i < count; ++i) {
        RewardStatus& status = streakRewardsStatus[i];
        if (status != RewardStatus::CAUGHT && status != RewardStatus::RECEIVED)
            status = streakDays < streaks[i].minDay ? RewardStatus::INACTIVE : RewardStatus::TO_CATCH;
        streakRewardsDates[i] = save.streakRewardsDates[i];
    }
}

// The index is not checked and must lie between 0 and SAVE_COUNTER_FIELDS - 1. The pointer leads
// to a field of this object, so the caller writes straight into it.
int* CloudVariables::CounterField(int index) {
    int* counters[SAVE_COUNTER_FIELDS] = {&unityAdsCounter,    &unityAdsClickedCounter,    &unityBannerLoadedCounter,
                                          &unityBannerClickedCounter, &googleAdsCounter, &googleAdsClickedCounter,
                                          &googleBannerLoadedCounter, &googleBannerClickedCounter, &reservedCounter1,
                                          &reservedCounter2,   &reservedCounter3,          &reservedCounter4,
                                          &vipCounter,         &giftsCodeCounter};
    return counters[index];
}

// Reads the other save into a temporary object and adds it to this one. The other side has passed
// through ApplySave by then, so its daily values are already reset if it comes from an earlier
// day.
void CloudVariables::MergeSave(const std::string& saveString) {
    CloudVariables other(services_, TemporaryRecord{});
    // Merging a save that could not be read would add its zeros and cost a life (livesCount 0).
    if (other.ReadRecordString(saveString) != ReadResult::Applied) {
        Error("App: Save data: Merge save skipped - the save could not be read");
        return;
    }
    const auto today = CalendarDay(Now());
    const bool otherIsCurrent = CalendarDay(other.saveDate) >= today;

    // Both sides come from outside, so a sum may pass the int range; it is held at the limit.
    const auto held = [this](std::string_view name, int value) {
        Warning("App: CloudVariables: Merge save: " + std::string(name) + " held at " +
                std::to_string(value));
    };
    const auto add = [&](std::string_view name, int& mine, int theirs) {
        if (!AddHeld(mine, theirs)) held(name, mine);
    };
    add("coins", coins, other.coins);
    add("gems", gems, other.gems);
    add("coinsReceived", coinsReceived, other.coinsReceived);
    add("coinsOverall", coinsOverall, other.coinsOverall);
    add("gemsReceived", gemsReceived, other.gemsReceived);
    add("gemsOverall", gemsOverall, other.gemsOverall);
    add("wallSpeedCount", wallSpeedCount, other.wallSpeedCount);
    add("slowDownUsedCounter", slowDownUsedCounter, other.slowDownUsedCounter);
    add("additioanlLivesUsedCounter", additioanlLivesUsedCounter, other.additioanlLivesUsedCounter);
    // Each side counts the base value 1 for "no additional life"; the sum keeps it once. A held sum
    // stays as it is: the true one lies beyond it.
    int lives = livesCount;
    // With 3 and 2 lives the sum is 5 and the result 4: two and one additional lives, plus the
    // base value once. Two sides with 1 give 2 and then 1, so no life appears from nothing.
    const bool exact = AddHeld(lives, other.livesCount);
    livesCount = exact && lives > 1 ? lives - 1 : lives;
    if (!exact) held("livesCount", livesCount);
    if (otherIsCurrent) {
        add("dailyCoins", dailyCoins, other.dailyCoins);
        add("dailyGems", dailyGems, other.dailyGems);
    }
    if (other.saveDate > saveDate) saveDate = other.saveDate;

    // Only BOUGHT is carried over, so the merge can add items but never takes one away. The other
    // statuses depend on the balance, and RefreshCard works them out again.
    for (std::size_t c = 0; c < std::min(shopList.size(), other.shopList.size()); ++c) {
        auto& elements = shopList[c].elements;
        const auto& otherElements = other.shopList[c].elements;
        for (std::size_t e = 0; e < std::min(elements.size(), otherElements.size()); ++e)
            if (otherElements[e].itemStatus == ItemStatus::BOUGHT) elements[e].itemStatus = ItemStatus::BOUGHT;
    }

    const std::size_t missions = std::min({rewardsStatus.size(), rewardsDates.size(), missionsProgress.size(),
                                           other.rewardsStatus.size(), other.rewardsDates.size(),
                                           other.missionsProgress.size()});
    // A date from the other side is looked at only when its status is taken. A daily mission then
    // keeps the later of the two dates and any other mission the earlier one, its first
    // completion.
    for (std::size_t i = 0; i < missions; ++i) {
        const bool daily = IsDaily(i);
        if (other.rewardsStatus[i] != RewardStatus::TO_CATCH) {
            rewardsStatus[i] = other.rewardsStatus[i];
            const LocalTime otherDate = other.rewardsDates[i];
            if ((daily && otherDate > rewardsDates[i]) || (!daily && otherDate < rewardsDates[i]))
                rewardsDates[i] = otherDate;
        }
        // Progress on a daily mission counts for its own day, so it is taken only from a save
        // dated today or later.
        if (otherIsCurrent || !daily) missionsProgress[i] = other.missionsProgress[i];
    }
    UpdateCoins();
    UpdateGems();
}

}  // namespace vortello
