#include "progress/cloud_variables.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>

#include "cloud/firebase_interface.h"
#include "engine/animator.h"
#include "engine/button.h"
#include "engine/copy_map.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"
#include "flight/game_manager.h"
#include "flight/player.h"
#include "flight/wall_manager.h"
#include "platform/date_text.h"
#include "progress/checked_math.h"
#include "progress/cloud_game_variables.h"
#include "progress/configuration.h"
#include "progress/configuration_fields.h"
#include "progress/interface_ui.h"
#include "progress/progress_saves.h"
#include "progress/save_cipher.h"
#include "progress/shop_ui.h"

namespace vortello {

namespace {

constexpr const char* kVolumeKey = "SoundVoulume";

bool IsDaily(std::size_t mission) {
    const auto& missions = Configuration::missionsList();
    return mission < missions.size() && missions[mission].daily;
}

bool SelectionExists(int category, int index) {
    return Configuration::ShopElementAt(category, index) != nullptr;
}

engine::FieldValue DateValue(LocalTime time) {
    return engine::FieldValue(FormatDateText(time));
}

std::optional<LocalTime> DateFrom(const engine::FieldValue& value) {
    const std::string* text = value.AsString();
    if (text == nullptr) return std::nullopt;
    return ParseDateText(*text);
}

const engine::FieldArray* ArrayOf(const engine::FieldValue& value) {
    return std::get_if<engine::FieldArray>(&value.value);
}

void AddDate(engine::FieldList& fields, std::string name, LocalTime& field) {
    fields.AddCustom(std::move(name), [&field] { return DateValue(field); },
                     [&field](const engine::FieldValue& v) {
                         auto parsed = DateFrom(v);
                         if (parsed) field = *parsed;
                         return parsed.has_value();
                     });
}

// Table-sized arrays keep their length: other components index them by catalogue position.
void AddDateList(engine::FieldList& fields, std::string name, std::vector<LocalTime>& field) {
    fields.AddCustom(
        std::move(name),
        [&field] {
            engine::FieldArray items;
            for (LocalTime t : field) items.push_back(DateValue(t));
            return engine::FieldValue(std::move(items));
        },
        [&field](const engine::FieldValue& v) {
            const auto* items = ArrayOf(v);
            if (items == nullptr || items->size() != field.size()) return false;
            std::vector<LocalTime> parsed;
            for (const auto& item : *items) {
                auto t = DateFrom(item);
                if (!t) return false;
                parsed.push_back(*t);
            }
            field = std::move(parsed);
            return true;
        });
}

void AddStatusList(engine::FieldList& fields, std::string name, std::vector<RewardStatus>& field) {
    fields.AddCustom(
        std::move(name),
        [&field] {
            engine::FieldArray items;
            for (RewardStatus s : field) items.emplace_back(static_cast<int>(s));
            return engine::FieldValue(std::move(items));
        },
        [&field](const engine::FieldValue& v) {
            const auto* items = ArrayOf(v);
            if (items == nullptr || items->size() != field.size()) return false;
            std::vector<RewardStatus> parsed;
            for (const auto& item : *items) {
                auto i = item.AsInteger();
                if (!i || *i < 0 || *i > static_cast<int>(RewardStatus::INACTIVE)) return false;
                parsed.push_back(static_cast<RewardStatus>(*i));
            }
            field = std::move(parsed);
            return true;
        });
}

void AddFixedIntList(engine::FieldList& fields, std::string name, std::vector<int>& field) {
    fields.AddCustom(
        std::move(name), [&field] { return engine::FieldValue(engine::FieldArray(field.begin(), field.end())); },
        [&field](const engine::FieldValue& v) {
            const auto* items = ArrayOf(v);
            if (items == nullptr || items->size() != field.size()) return false;
            std::vector<int> parsed;
            for (const auto& item : *items) {
                auto i = item.AsInteger();
                if (!i || *i < INT32_MIN || *i > INT32_MAX) return false;
                parsed.push_back(static_cast<int>(*i));
            }
            field = std::move(parsed);
            return true;
        });
}

}  // namespace

LocalTime CloudVariables::MinimumDate() {
    return MakeLocalTime(1, 1, 1);
}

CloudVariables::CloudVariables(Services* services) : services_(services) {
    const LocalTime now = Now();
    streakSaveDate = now;
    subsriptionEndDate = coinsSubsriptionEndDate = gemsSubsriptionEndDate = MinimumDate();
    rewardsAd = Configuration::MAX_DAILY_REWARDS;
    giftTries = Configuration::MAX_DAILY_INVALID_GIFT_TRIES;
    emailBugTries = Configuration::MAX_DAILY_EMAIL_BUG_TRIES;
    showTitleDate = now - std::chrono::days{1};
    giftSpawnDate = now;
    saveDate = MinimumDate();
    sessionStart = now;
    volume = Configuration::DEFAULT_VOLUME;
    if (services_ != nullptr && services_->settings != nullptr && services_->settings->HasKey(kVolumeKey)) {
        const float stored = services_->settings->GetFloat(kVolumeKey, Configuration::DEFAULT_VOLUME);
        if (std::isfinite(stored))
            volume = stored;
        else
            Warning("App: CloudVariables: Stored sound volume is not a finite number, using the default");
    }
    BuildShopListFromCatalogue();
    SizeTables(RewardStatus::INACTIVE, now);
}

CloudVariables::CloudVariables(Services* services, TemporaryRecord) : services_(services) {
    const LocalTime minimum = MinimumDate();
    livesCount = 0;
    streakDays = 0;
    coinsMultiplier = 0;
    gemsMultiplier = 0;
    streakSaveDate = subsriptionEndDate = coinsSubsriptionEndDate = gemsSubsriptionEndDate = minimum;
    showTitleDate = giftSpawnDate = saveDate = sessionStart = minimum;
    volume = Configuration::DEFAULT_VOLUME;
    SizeTables(RewardStatus::TO_CATCH, minimum);
}

CloudVariables::~CloudVariables() {
    ReleaseInstance(this);
}

void CloudVariables::Awake() {
    if (instance != nullptr && instance != this) {
        Info("App: CloudVariables: Instance already exists! iosId: " + instance->iosId);
        World().Destroy(Object());
        return;
    }
    Info("App: CloudVariables: Create new instance!");
    ClaimInstance(this);
}

void CloudVariables::OnDestroy() {
    ReleaseInstance(this);
}

LocalTime CloudVariables::Now() const {
    if (services_ == nullptr || services_->clock == nullptr) return MinimumDate();
    return services_->clock->LocalNow();
}

void CloudVariables::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

void CloudVariables::Info(std::string_view start, std::string_view rest) const {
    // Lines logged on every read are put together on the stack when they fit.
    std::array<char, 160> line;
    if (start.size() + rest.size() > line.size()) {
        Info(std::string(start) + std::string(rest));
        return;
    }
    std::copy(rest.begin(), rest.end(), std::copy(start.begin(), start.end(), line.begin()));
    Info(std::string_view(line.data(), start.size() + rest.size()));
}

void CloudVariables::Info(std::string_view start, int number) const {
    std::array<char, 12> digits;
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    Info(start, std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

void CloudVariables::Warning(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Warning(line);
}

void CloudVariables::Error(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Error(line);
}

void CloudVariables::BuildShopListFromCatalogue() {
    shopList.clear();
    for (const auto& category : Configuration::shopList()) {
        ShopCategoryInterface state{category.name, {}};
        for (const auto& element : category.elements) state.elements.push_back({nullptr, element.itemStatus});
        shopList.push_back(std::move(state));
    }
}

void CloudVariables::SizeTables(RewardStatus status, LocalTime date) {
    const std::size_t missions = Configuration::missionsList().size();
    const std::size_t streaks = Configuration::streakMissionsList().size();
    const std::size_t categories = Configuration::shopList().size();
    rewardsStatus.assign(missions, status);
    rewardsDates.assign(missions, date);
    missionsProgress.assign(missions, 0);
    streakRewardsStatus.assign(streaks, status);
    streakRewardsDates.assign(streaks, date);
    shopCategoryAnimators.assign(categories, nullptr);
    shopCategoryAnimatorStates.assign(categories, 0);
}

float CloudVariables::getSessionLenght() const {
    return std::chrono::duration<float, std::ratio<60>>(Now() - sessionStart).count();
}

void CloudVariables::SetSoundVolume(float newVolume) {
    // Stored, a non-finite volume would come back at every start.
    if (!std::isfinite(newVolume)) {
        Warning("App: CloudVariables: Sound volume is not a finite number, not stored");
        return;
    }
    if (services_ != nullptr && services_->settings != nullptr) {
        services_->settings->SetFloat(kVolumeKey, newVolume);
        if (!services_->settings->Save()) Error("App: CloudVariables: Sound volume could not be stored");
    }
    (instance != nullptr ? instance : this)->volume = newVolume;
}

int CloudVariables::GetLivesCount() const {
    if (livesCount < 2) return Configuration::CONTINUE_AD_MASK;
    return Configuration::CONTINUE_AD_MASK + Configuration::CONTINUE_LIVE_MASK;
}

int CloudVariables::GetLivesCountNumber() const {
    return livesCount <= 0 ? 0 : livesCount - 1;
}

void CloudVariables::ShowShopObjects() {
    if (shieldObjectText != nullptr) shieldObjectText->text = std::to_string(GetLivesCountNumber());
    if (wallSpeedObjectText != nullptr) wallSpeedObjectText->text = std::to_string(wallSpeedCount);
}

void CloudVariables::UpdateCoins() {
    if (coinsObjectText != nullptr) coinsObjectText->text = InterfaceUI::ConvertNumberToString(coins);
}

void CloudVariables::UpdateGems() {
    if (gemsObjectText != nullptr) gemsObjectText->text = InterfaceUI::ConvertNumberToString(gems);
}

engine::GameObject* CloudVariables::getPlayer(int index) const {
    const auto* craft = Configuration::ShopElementAt(Configuration::SHOP_CATEGORY_AVATARS,
                                                     index == -1 ? planeNumber : index);
    if (craft == nullptr) return nullptr;
    for (engine::GameObject* object : playersArrayObject)
        if (object != nullptr && object->Name() == craft->id) return object;
    return nullptr;
}

void CloudVariables::setMainMenuAnimation() {
    engine::GameObject* craft = getPlayer(-1);
    if (craft == nullptr || avatartMainMenu == nullptr) return;
    ShowCraftIn(*avatartMainMenu, *craft);
    if (avatartMainMenuText != nullptr) {
        if (const auto* element = Configuration::ShopElementAt(Configuration::SHOP_CATEGORY_AVATARS, planeNumber))
            avatartMainMenuText->text = element->name;
        if (avatartMainMenuText->Owner() != nullptr) avatartMainMenuText->Owner()->SetActive(true);
    }
}

void CloudVariables::setShopAnimation(engine::GameObject* obj, int index) const {
    engine::GameObject* craft = getPlayer(index);
    if (craft != nullptr && obj != nullptr) ShowCraftIn(*obj, *craft);
}

void CloudVariables::ShowCraftIn(engine::GameObject& shown, const engine::GameObject& craft) const {
    // The craft as it flies: a craft that has just crashed wears its crash picture until the next flight.
    std::string sprite;
    if (const auto* pilot = craft.GetComponent<Player>(); pilot != nullptr && !pilot->aliveImage.empty())
        sprite = pilot->aliveImage;
    else if (const auto* renderer = craft.GetComponent<engine::SpriteRenderer>())
        sprite = renderer->sprite;
    if (auto* image = shown.GetComponent<engine::Image>())
        image->sprite = sprite;
    else if (auto* renderer = shown.GetComponent<engine::SpriteRenderer>())
        renderer->sprite = sprite;
    const engine::Vector2 scale = craft.LocalScale();
    shown.SetLocalScale({scale.x * 2.0f, scale.y * 2.0f});
    shown.SetActive(true);

    auto* craftAnimator = craft.GetComponent<engine::Animator>();
    auto* shownAnimator = shown.GetComponent<engine::Animator>();
    if (craftAnimator != nullptr && shownAnimator != nullptr) {
        Info("App: CloudVariables: Player animation!");
        // The animator model holds parameters only; "State" 1 is the idle loop the craft plays.
        shownAnimator->speed = craftAnimator->speed;
        shownAnimator->SetInteger("State", 1);
    }
}

const ShopCategoryInterface* CloudVariables::GetShopCategory(int subIndex) {
    const auto& categories = Configuration::shopList();
    if (subIndex < 0 || static_cast<std::size_t>(subIndex) >= categories.size()) return nullptr;
    return &categories[static_cast<std::size_t>(subIndex)];
}

const ShopElementInterface* CloudVariables::GetShopElement(int subIndex, int index) {
    return Configuration::ShopElementAt(subIndex, index);
}

CloudVariables::ShopElementInterface* CloudVariables::CloudShopElement(int subIndex, int index) {
    if (subIndex < 0 || static_cast<std::size_t>(subIndex) >= shopList.size()) return nullptr;
    auto& elements = shopList[static_cast<std::size_t>(subIndex)].elements;
    if (index < 0 || static_cast<std::size_t>(index) >= elements.size()) return nullptr;
    return &elements[static_cast<std::size_t>(index)];
}

CloudVariables::ShopElementInterface CloudVariables::GetCloudShopElement(int subIndex, int index) const {
    if (subIndex < 0 || static_cast<std::size_t>(subIndex) >= shopList.size()) return {};
    const auto& elements = shopList[static_cast<std::size_t>(subIndex)].elements;
    if (index < 0 || static_cast<std::size_t>(index) >= elements.size()) return {};
    return elements[static_cast<std::size_t>(index)];
}

int CloudVariables::GetCloudShopCategoryLength() const {
    return static_cast<int>(shopList.size());
}

int CloudVariables::GetCloudShopElementsLength(int subIndex) const {
    const auto* category = GetShopCategory(subIndex);
    if (category == nullptr) return 0;
    const int season = CloudGameVariables::instance != nullptr ? CloudGameVariables::instance->shopItemsSezon : 0;
    return static_cast<int>(std::count_if(category->elements.begin(), category->elements.end(),
                                          [season](const vortello::ShopElementInterface& element) {
                                              return Configuration::IsOfferedInSeason(element, season);
                                          }));
}

void CloudVariables::SaveItemStatus(int subIndex, int index, ItemStatus status) {
    if (ShopElementInterface* element = CloudShopElement(subIndex, index)) element->itemStatus = status;
}

void CloudVariables::SaveButton(int subIndex, int index, engine::Button* button) {
    if (ShopElementInterface* element = CloudShopElement(subIndex, index)) element->button = button;
}

int CloudVariables::GetSelectedItem(int subIndex) const {
    switch (subIndex) {
        case Configuration::SHOP_CATEGORY_AVATARS: return planeNumber;
        case Configuration::SHOP_CATEGORY_WORLDS: return backgroundNumber;
        case Configuration::SHOP_CATEGORY_BLOCKS: return wallNumber;
        default: return -1;
    }
}

void CloudVariables::SaveSelectedItem(int subIndex, int index) {
    if (!SelectionExists(subIndex, index)) {
        Warning("App: Shop: No element " + std::to_string(index) + " to select in category " + std::to_string(subIndex));
        return;
    }
    switch (subIndex) {
        case Configuration::SHOP_CATEGORY_AVATARS: planeNumber = index; break;
        case Configuration::SHOP_CATEGORY_WORLDS: backgroundNumber = index; break;
        case Configuration::SHOP_CATEGORY_BLOCKS: wallNumber = index; break;
        default: break;
    }
}

int CloudVariables::Balance(bool isGem) const {
    return isGem ? gems : coins;
}

bool CloudVariables::BuyItem(int subIndex, int index) {
    const vortello::ShopElementInterface* element = GetShopElement(subIndex, index);
    ShopElementInterface* state = CloudShopElement(subIndex, index);
    if (element == nullptr || state == nullptr) {
        Warning("App: Shop: No element " + std::to_string(index) + " to buy in category " + std::to_string(subIndex));
        return false;
    }
    if (state->itemStatus == ItemStatus::BOUGHT) {
        SaveSelectedItem(subIndex, index);
        CheckShop();
        return false;
    }
    if (state->itemStatus == ItemStatus::TO_BUY) {
        const bool isGem = element->coins < 1;
        const int price = isGem ? element->gems : element->coins;
        int& balance = isGem ? gems : coins;
        // The balance may have dropped since the card was refreshed (a flight's continue, say).
        if (price < 0 || balance < price) {
            Warning("App: Shop: Not enough money for " + element->name);
        } else {
            balance -= price;
            if (!element->isConsumable)
                state->itemStatus = ItemStatus::BOUGHT;
            else if (!AddHeld(element->name.find("Slow down walls") != std::string::npos ? wallSpeedCount : livesCount,
                              element->count))
                Warning("App: Shop: Owned units held at the limit");
        }
    }
    CheckShop();
    return true;
}

void CloudVariables::CheckShop() {
    if (shopDot != nullptr) shopDot->SetActive(false);
    const int categories = GetCloudShopCategoryLength();
    for (int i = 0; i < categories; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        if (slot < shopCategoryAnimators.size()) shopCategoryAnimators[slot] = GetShopCategoryAnimator(i);
        if (slot < shopCategoryAnimatorStates.size()) shopCategoryAnimatorStates[slot] = 0;
        const int offered = GetCloudShopElementsLength(i);
        for (int e = 0; e < offered; ++e) RefreshCard(i, e);
    }
}

void CloudVariables::RefreshCard(int subIndex, int index) {
    const vortello::ShopElementInterface* element = GetShopElement(subIndex, index);
    ShopElementInterface* state = CloudShopElement(subIndex, index);
    if (element == nullptr || state == nullptr) return;
    const ShopUI* shop = ShopUI::instance;
    if (state->itemStatus == ItemStatus::BOUGHT) {
        const bool selected = index == GetSelectedItem(subIndex);
        if (shop != nullptr) selected ? shop->SetButtonAsSelected(state->button) : shop->SetButtonAsBought(state->button);
        if (selected) ApplySelection(subIndex, index);
        return;
    }
    if (element->coins <= 0 && element->gems <= 0) return;
    const bool isGem = element->coins <= 0;
    const int price = isGem ? element->gems : element->coins;
    const bool enough = Balance(isGem) >= price;
    state->itemStatus = enough ? ItemStatus::TO_BUY : ItemStatus::NOT_ENOUGH_MONEY;
    if (shop != nullptr) shop->SetButtonToBuy(state->button, price, enough, isGem);
    if (!enough) return;
    if (shopDot != nullptr) shopDot->SetActive(true);
    const auto slot = static_cast<std::size_t>(subIndex);
    if (slot < shopCategoryAnimatorStates.size()) shopCategoryAnimatorStates[slot] = 1;
}

void CloudVariables::ApplySelection(int subIndex, int index) const {
    const vortello::ShopElementInterface* element = GetShopElement(subIndex, index);
    GameManager* flight = GameManager::instance;
    if (subIndex == Configuration::SHOP_CATEGORY_WORLDS && flight != nullptr && flight->BackgroundPanel != nullptr) {
        if (auto* image = flight->BackgroundPanel->GetComponent<engine::Image>())
            image->sprite = "Graphics/Game/Backgrounds/" + element->id;
    } else if (subIndex == Configuration::SHOP_CATEGORY_AVATARS && flight != nullptr) {
        // Choosing the craft already flown again would switch it off until the next flight start.
        const engine::GameObject* active = flight->getPlayer();
        if (active == nullptr || active->Name() != element->id) flight->setPlayer(index);
    } else if (subIndex == Configuration::SHOP_CATEGORY_BLOCKS && WallManager::instance != nullptr) {
        WallManager::instance->setWall(index);
    }
}

engine::Animator* CloudVariables::GetShopCategoryAnimator(int subIndex) const {
    const auto* category = GetShopCategory(subIndex);
    if (shopCategoryPanel == nullptr || category == nullptr) return nullptr;
    for (const engine::GameObject* tab : shopCategoryPanel->Children()) {
        if (tab->IsDestroyed() || tab->Name() != "MenuItem(Clone)") continue;
        const engine::GameObject* caption = tab->FindChild("CategoryButton/Text");
        const auto* text = caption != nullptr ? caption->GetComponent<engine::Text>() : nullptr;
        if (text == nullptr || text->text != category->name) continue;
        const engine::GameObject* panel = tab->FindChild("CategoryButton/Panel");
        return panel != nullptr ? panel->GetComponent<engine::Animator>() : nullptr;
    }
    return nullptr;
}

void CloudVariables::StartStopAnimation(engine::Animator* anim, int startFlag) {
    if (anim != nullptr) anim->SetInteger("state", startFlag);
}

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

void CloudVariables::WritePlainSave(SaveWriter& out) const {
    out.Int(coins);
    out.Int(livesCount);
    out.Int(wallSpeedCount);
    out.Int(planeNumber);
    out.Int(backgroundNumber);
    out.Int(wallNumber);
    out.BeginNestedList();
    for (const auto& category : shopList) {
        out.NestedCategory();
        for (const auto& element : category.elements) out.NestedItem(static_cast<int>(element.itemStatus));
    }
    out.Int(gems);
    out.EnumList(rewardsStatus);
    out.DateList(rewardsDates);
    out.Int(dailyGems);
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
    for (int counter : {unityAdsCounter, unityAdsClickedCounter, unityBannerLoadedCounter, unityBannerClickedCounter,
                        googleAdsCounter, googleAdsClickedCounter, googleBannerLoadedCounter,
                        googleBannerClickedCounter, reservedCounter1, reservedCounter2, reservedCounter3,
                        reservedCounter4, vipCounter, giftsCodeCounter})
        out.Int(counter);
    out.Int(refferalClosed);
    out.Int(starterBonus);
}

std::optional<std::string> CloudVariables::TryConvertClassToString() {
    if (services_ == nullptr || services_->crypto == nullptr) {
        Error("App: Save data: Convert class to string failed - no cipher");
        return std::nullopt;
    }
    // The plain text lives only until it is encrypted; its room is kept for the next save.
    thread_local std::string spare;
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

void CloudVariables::ConvertStringToClass(const std::string& saveString) {
    ReadRecordString(saveString);
}

CloudVariables::ReadResult CloudVariables::ReadRecordString(std::string_view recordString) {
    Info("App: Firebase Load League User Callback: Load user data: ConvertStringToClass");
    ReadResult result = ReadResult::Unreadable;
    [&] {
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

    if (saveDate != MinimumDate() && !(saveDate < save.saveTime)) {
        // The reload of the save just written, or an older one: the progress held is kept.
        Info("App: Save data: Convert string to class failed - wrong asave date " + FormatDateText(saveDate));
        return ReadResult::Rejected;
    }
    ApplySave(save);
    return ReadResult::Applied;
}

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
    if (avatartMainMenu != nullptr) setMainMenuAnimation();
    Info("App: ConvertStringToClass: 5b");

    if (shopList.empty()) BuildShopListFromCatalogue();
    // Saves of older builds hold fewer elements; extra entries of newer builds have no element here.
    std::size_t categoryStart = 0;
    for (std::size_t c = 0; c < std::min(shopList.size(), save.shopCategoryEnds.size()); ++c) {
        auto& elements = shopList[c].elements;
        const std::size_t states = save.shopCategoryEnds[c] - categoryStart;
        for (std::size_t e = 0; e < std::min(elements.size(), states); ++e)
            elements[e].itemStatus = save.shopStates[categoryStart + e];
        categoryStart = save.shopCategoryEnds[c];
    }
    gems = save.gems;
    for (std::size_t i = 0; i < std::min(rewardsStatus.size(), save.rewardsStatus.size()); ++i)
        rewardsStatus[i] = save.rewardsStatus[i] == RewardStatus::INACTIVE ? RewardStatus::TO_CATCH : save.rewardsStatus[i];
    Info("App: ConvertStringToClass: 7");

    for (std::size_t i = 0; i < std::min(rewardsDates.size(), save.rewardsDates.size()); ++i) {
        const LocalTime date = save.rewardsDates[i];
        if (CalendarDay(date) < today && IsDaily(i) && i < rewardsStatus.size()) rewardsStatus[i] = RewardStatus::TO_CATCH;
        rewardsDates[i] = date;
    }

    saveDate = save.saveTime;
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
    if (save.Has(SAVE_LAST_COUNTER)) {
        for (int i = 0; i < SAVE_COUNTER_FIELDS; ++i) *CounterField(i) = save.counters[static_cast<std::size_t>(i)];
    }
    if (save.Has(SAVE_REFFERAL_CLOSED)) refferalClosed = save.refferalClosed;
    if (save.Has(SAVE_STARTER_BONUS)) starterBonus = save.starterBonus;

    Info("App: ConvertStringToClass: 24");
    updateMissions = true;
    Info("App: ConvertStringToClass: Finished");
}

void CloudVariables::ApplyStreak(const ParsedSave& save, LocalTime now) {
    streakSaveDate = save.streakSaveDate;
    streakDays = save.streakDays;
    // The streak is counted when a save is read on a later day than it was last counted.
    if (CalendarDay(streakSaveDate) < CalendarDay(now)) {
        const int days = DaysBetween(streakSaveDate, now);
        if (days > 1)
            streakDays = 1;
        else if (!AddHeld(streakDays, 1))
            Warning("App: CloudVariables: streakDays held at " + std::to_string(streakDays));
        streakSaveDate = now;
    }
    for (std::size_t i = 0; i < std::min(streakRewardsStatus.size(), save.streakRewardsStatus.size()); ++i)
        streakRewardsStatus[i] = save.streakRewardsStatus[i];
    Info("App: ConvertStringToClass: 23a");

    const auto& streaks = Configuration::streakMissionsList();
    const std::size_t count =
        std::min({streakRewardsDates.size(), streakRewardsStatus.size(), streaks.size(), save.streakRewardsDates.size()});
    for (std::size_t i = 0; i < count; ++i) {
        RewardStatus& status = streakRewardsStatus[i];
        if (status != RewardStatus::CAUGHT && status != RewardStatus::RECEIVED)
            status = streakDays < streaks[i].minDay ? RewardStatus::INACTIVE : RewardStatus::TO_CATCH;
        streakRewardsDates[i] = save.streakRewardsDates[i];
    }
}

int* CloudVariables::CounterField(int index) {
    int* counters[SAVE_COUNTER_FIELDS] = {&unityAdsCounter,    &unityAdsClickedCounter,    &unityBannerLoadedCounter,
                                          &unityBannerClickedCounter, &googleAdsCounter, &googleAdsClickedCounter,
                                          &googleBannerLoadedCounter, &googleBannerClickedCounter, &reservedCounter1,
                                          &reservedCounter2,   &reservedCounter3,          &reservedCounter4,
                                          &vipCounter,         &giftsCodeCounter};
    return counters[index];
}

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
    const bool exact = AddHeld(lives, other.livesCount);
    livesCount = exact && lives > 1 ? lives - 1 : lives;
    if (!exact) held("livesCount", livesCount);
    if (otherIsCurrent) {
        add("dailyCoins", dailyCoins, other.dailyCoins);
        add("dailyGems", dailyGems, other.dailyGems);
    }
    if (other.saveDate > saveDate) saveDate = other.saveDate;

    for (std::size_t c = 0; c < std::min(shopList.size(), other.shopList.size()); ++c) {
        auto& elements = shopList[c].elements;
        const auto& otherElements = other.shopList[c].elements;
        for (std::size_t e = 0; e < std::min(elements.size(), otherElements.size()); ++e)
            if (otherElements[e].itemStatus == ItemStatus::BOUGHT) elements[e].itemStatus = ItemStatus::BOUGHT;
    }

    const std::size_t missions = std::min({rewardsStatus.size(), rewardsDates.size(), missionsProgress.size(),
                                           other.rewardsStatus.size(), other.rewardsDates.size(),
                                           other.missionsProgress.size()});
    for (std::size_t i = 0; i < missions; ++i) {
        const bool daily = IsDaily(i);
        if (other.rewardsStatus[i] != RewardStatus::TO_CATCH) {
            rewardsStatus[i] = other.rewardsStatus[i];
            const LocalTime otherDate = other.rewardsDates[i];
            if ((daily && otherDate > rewardsDates[i]) || (!daily && otherDate < rewardsDates[i]))
                rewardsDates[i] = otherDate;
        }
        if (otherIsCurrent || !daily) missionsProgress[i] = other.missionsProgress[i];
    }
    UpdateCoins();
    UpdateGems();
}

void CloudVariables::ListFields(engine::FieldList& fields) {
    fields.Add("documentId", documentId);
    fields.Add("androidId", androidId);
    fields.Add("iosId", iosId);
    fields.Add("facebookId", facebookId);
    fields.Add("appleId", appleId);
    fields.Add("refferedBy", refferedBy);
    fields.Add("refferalCode", refferalCode);
    fields.Add("unityId", unityId);
    fields.Add("coins", coins);
    fields.Add("dailyCoins", dailyCoins);
    fields.Add("coinsOverall", coinsOverall);
    fields.Add("coinsReceived", coinsReceived);
    fields.Add("gems", gems);
    fields.Add("dailyGems", dailyGems);
    fields.Add("gemsOverall", gemsOverall);
    fields.Add("gemsReceived", gemsReceived);
    fields.Add("confirmationNumber", confirmationNumber);
    fields.Add("updateConfirmationNumber", updateConfirmationNumber);
    fields.Add("livesCount", livesCount);
    fields.Add("wallSpeedCount", wallSpeedCount);
    fields.Add("slowDownUsedCounter", slowDownUsedCounter);
    fields.Add("additioanlLivesUsedCounter", additioanlLivesUsedCounter);
    fields.Add("planeNumber", planeNumber);
    fields.Add("backgroundNumber", backgroundNumber);
    fields.Add("wallNumber", wallNumber);
    fields.AddCustom(
        "shopList",
        [this] {
            engine::FieldArray categories;
            for (const auto& category : shopList) {
                engine::FieldArray elements;
                for (const auto& element : category.elements) {
                    elements.emplace_back(engine::FieldObject{
                        {"itemStatus", engine::FieldValue(static_cast<int>(element.itemStatus))},
                        {"button", engine::FieldValue(engine::MakeReference(
                                       element.button != nullptr ? element.button->Owner() : nullptr))}});
                }
                categories.emplace_back(engine::FieldObject{{"name", engine::FieldValue(category.name)},
                                                            {"elements", engine::FieldValue(std::move(elements))}});
            }
            return engine::FieldValue(std::move(categories));
        },
        // Takes the same shape back; only the states change, buttons stay bound.
        [this](const engine::FieldValue& v) {
            const auto* categories = ArrayOf(v);
            if (categories == nullptr || categories->size() != shopList.size()) return false;
            std::vector<std::vector<ItemStatus>> states;
            for (std::size_t c = 0; c < categories->size(); ++c) {
                const auto* category = std::get_if<engine::FieldObject>(&(*categories)[c].value);
                if (category == nullptr || !category->contains("elements")) return false;
                const auto* elements = ArrayOf(category->at("elements"));
                if (elements == nullptr || elements->size() != shopList[c].elements.size()) return false;
                auto& row = states.emplace_back();
                for (const auto& item : *elements) {
                    const auto* element = std::get_if<engine::FieldObject>(&item.value);
                    if (element == nullptr || !element->contains("itemStatus")) return false;
                    auto status = element->at("itemStatus").AsInteger();
                    if (!status || *status < 0 || *status > static_cast<int>(ItemStatus::BOUGHT)) return false;
                    row.push_back(static_cast<ItemStatus>(*status));
                }
            }
            for (std::size_t c = 0; c < states.size(); ++c)
                for (std::size_t e = 0; e < states[c].size(); ++e) shopList[c].elements[e].itemStatus = states[c][e];
            return true;
        });
    AddStatusList(fields, "rewardsStatus", rewardsStatus);
    AddDateList(fields, "rewardsDates", rewardsDates);
    AddFixedIntList(fields, "missionsProgress", missionsProgress);
    AddStatusList(fields, "streakRewardsStatus", streakRewardsStatus);
    AddDateList(fields, "streakRewardsDates", streakRewardsDates);
    AddDate(fields, "streakSaveDate", streakSaveDate);
    fields.Add("streakDays", streakDays);
    fields.Add("subsriptionActive", subsriptionActive);
    AddDate(fields, "subsriptionEndDate", subsriptionEndDate);
    fields.Add("coinsSubsriptionActive", coinsSubsriptionActive);
    fields.Add("coinsMultiplier", coinsMultiplier);
    AddDate(fields, "coinsSubsriptionEndDate", coinsSubsriptionEndDate);
    fields.Add("gemsSubsriptionActive", gemsSubsriptionActive);
    fields.Add("gemsMultiplier", gemsMultiplier);
    AddDate(fields, "gemsSubsriptionEndDate", gemsSubsriptionEndDate);
    fields.Add("rewardsAd", rewardsAd);
    fields.Add("giftTries", giftTries);
    fields.Add("emailBugTries", emailBugTries);
    AddDate(fields, "showTitleDate", showTitleDate);
    fields.Add("tutorial", tutorial);
    AddDate(fields, "giftSpawnDate", giftSpawnDate);
    AddDate(fields, "saveDate", saveDate);
    AddDate(fields, "sessionStart", sessionStart);
    fields.Add("wallsOverall", wallsOverall);
    fields.Add("volume", volume);
    fields.Add("updateMissions", updateMissions);
    fields.Add("isUserReady", isUserReady);
    fields.Add("unityAdsCounter", unityAdsCounter);
    fields.Add("unityAdsClickedCounter", unityAdsClickedCounter);
    fields.Add("unityBannerLoadedCounter", unityBannerLoadedCounter);
    fields.Add("unityBannerClickedCounter", unityBannerClickedCounter);
    fields.Add("googleAdsCounter", googleAdsCounter);
    fields.Add("googleAdsClickedCounter", googleAdsClickedCounter);
    fields.Add("googleBannerLoadedCounter", googleBannerLoadedCounter);
    fields.Add("googleBannerClickedCounter", googleBannerClickedCounter);
    fields.Add("reservedCounter1", reservedCounter1);
    fields.Add("reservedCounter2", reservedCounter2);
    fields.Add("reservedCounter3", reservedCounter3);
    fields.Add("reservedCounter4", reservedCounter4);
    fields.Add("vipCounter", vipCounter);
    fields.Add("giftsCodeCounter", giftsCodeCounter);
    fields.Add("refferalClosed", refferalClosed);
    fields.Add("starterBonus", starterBonus);

    fields.Add("shieldObject", shieldObject);
    fields.Add("wallSpeedObject", wallSpeedObject);
    fields.AddComponentReference("shieldObjectText", shieldObjectText);
    fields.AddComponentReference("wallSpeedObjectText", wallSpeedObjectText);
    fields.AddComponentReference("coinsObjectText", coinsObjectText);
    fields.AddComponentReference("gemsObjectText", gemsObjectText);
    fields.AddComponentReference("refferalCodeText", refferalCodeText);
    fields.Add("avatartMainMenu", avatartMainMenu);
    fields.AddComponentReference("avatartMainMenuText", avatartMainMenuText);
    fields.Add("playersArrayObject", playersArrayObject);
    fields.Add("shopDot", shopDot);
    fields.Add("shopCategoryPanel", shopCategoryPanel);
    fields.AddReadOnly("shopCategoryAnimators", [this] {
        engine::FieldArray items;
        for (const engine::Animator* a : shopCategoryAnimators)
            items.emplace_back(engine::MakeReference(a != nullptr ? a->Owner() : nullptr));
        return engine::FieldValue(std::move(items));
    });
    fields.Add("shopCategoryAnimatorStates", shopCategoryAnimatorStates);
}

void CloudVariables::RemapReferences(const engine::CopyMap& map) {
    map.Remap(shieldObject);
    map.Remap(wallSpeedObject);
    map.Remap(shieldObjectText);
    map.Remap(wallSpeedObjectText);
    map.Remap(coinsObjectText);
    map.Remap(gemsObjectText);
    map.Remap(refferalCodeText);
    map.Remap(avatartMainMenu);
    map.Remap(avatartMainMenuText);
    map.Remap(playersArrayObject);
    map.Remap(shopDot);
    map.Remap(shopCategoryPanel);
    // Each category's animator is the first on its object; a copy's is found the same way.
    for (engine::Animator*& a : shopCategoryAnimators) {
        if (a == nullptr || a->Owner() == nullptr) continue;
        engine::GameObject* copy = map.Find(a->Owner());
        if (copy != a->Owner()) a = copy->GetComponent<engine::Animator>();
    }
}

void CloudVariables::ListMethods(engine::MethodList& methods) {
    auto stringArgument = [](const engine::FieldArray& args, std::size_t i) -> const std::string* {
        return i < args.size() ? args[i].AsString() : nullptr;
    };
    methods.AddWithResult("ConvertClassToString", [this] { return engine::FieldValue(ConvertClassToString()); });
    methods.AddWithArguments("ConvertStringToClass", 1, [this, stringArgument](const engine::FieldArray& args) {
        if (const std::string* text = stringArgument(args, 0)) ConvertStringToClass(*text);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("MergeSave", 1, [this, stringArgument](const engine::FieldArray& args) {
        if (const std::string* text = stringArgument(args, 0)) MergeSave(*text);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("EncryptString", 2, [this, stringArgument](const engine::FieldArray& args) {
        const std::string* key = stringArgument(args, 0);
        const std::string* text = stringArgument(args, 1);
        return std::optional<engine::FieldValue>(
            engine::FieldValue(key != nullptr && text != nullptr ? EncryptString(*key, *text) : std::string{}));
    });
    methods.AddWithArguments("DecryptString", 2, [this, stringArgument](const engine::FieldArray& args) {
        const std::string* key = stringArgument(args, 0);
        const std::string* text = stringArgument(args, 1);
        return std::optional<engine::FieldValue>(
            engine::FieldValue(key != nullptr && text != nullptr ? DecryptString(*key, *text) : std::string{}));
    });
    methods.AddWithResult("getSessionLenght", [this] { return engine::FieldValue(getSessionLenght()); });
    methods.AddWithArguments("SetSoundVolume", 1, [this](const engine::FieldArray& args) {
        if (!args.empty())
            if (auto v = args[0].AsNumber()) SetSoundVolume(static_cast<float>(*v));
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithResult("GetLivesCount", [this] { return engine::FieldValue(GetLivesCount()); });
    methods.AddWithResult("GetLivesCountNumber", [this] { return engine::FieldValue(GetLivesCountNumber()); });
    methods.Add("ShowShopObjects", [this] { ShowShopObjects(); });
    methods.Add("UpdateCoins", [this] { UpdateCoins(); });
    methods.Add("UpdateGems", [this] { UpdateGems(); });
    methods.AddWithArguments("getPlayer", 1, [this](const engine::FieldArray& args) {
        std::optional<std::int64_t> index = args.empty() ? std::nullopt : args[0].AsInteger();
        engine::GameObject* player =
            index && *index >= INT32_MIN && *index <= INT32_MAX ? getPlayer(static_cast<int>(*index)) : nullptr;
        return std::optional<engine::FieldValue>(engine::FieldValue(engine::MakeReference(player)));
    });
    methods.Add("setMainMenuAnimation", [this] { setMainMenuAnimation(); });
    const auto integers = [](const engine::FieldArray& args, std::size_t count) {
        std::vector<int> values;
        for (std::size_t i = 0; i < count && i < args.size(); ++i) {
            const auto value = args[i].AsInteger();
            if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::vector<int>{};
            values.push_back(static_cast<int>(*value));
        }
        return values.size() == count ? values : std::vector<int>{};
    };
    methods.AddWithArguments("BuyItem", 2, [this, integers](const engine::FieldArray& args) {
        const auto at = integers(args, 2);
        return at.empty() ? std::optional<engine::FieldValue>{}
                          : std::optional<engine::FieldValue>(engine::FieldValue(BuyItem(at[0], at[1])));
    });
    methods.AddWithArguments("SaveSelectedItem", 2, [this, integers](const engine::FieldArray& args) {
        if (const auto at = integers(args, 2); !at.empty()) SaveSelectedItem(at[0], at[1]);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("GetSelectedItem", 1, [this, integers](const engine::FieldArray& args) {
        const auto at = integers(args, 1);
        return std::optional<engine::FieldValue>(engine::FieldValue(at.empty() ? -1 : GetSelectedItem(at[0])));
    });
    methods.AddWithArguments("GetCloudShopElementsLength", 1, [this, integers](const engine::FieldArray& args) {
        const auto at = integers(args, 1);
        return std::optional<engine::FieldValue>(engine::FieldValue(at.empty() ? 0 : GetCloudShopElementsLength(at[0])));
    });
    methods.Add("CheckShop", [this] { CheckShop(); });
    ListShopMethods(methods);
    ListMissionMethods(methods);
}

// Shop look-ups and state by category and element index; buttons and objects go by path.
void CloudVariables::ListShopMethods(engine::MethodList& methods) {
    using engine::IntArgument;
    const auto none = std::optional<engine::FieldValue>{};
    methods.AddWithArguments("GetShopCategory", 1, [none](const engine::FieldArray& args) {
        const auto subIndex = IntArgument(args, 0);
        const auto* category = subIndex ? GetShopCategory(*subIndex) : nullptr;
        return category == nullptr ? none : std::optional<engine::FieldValue>(ShopCategoryValue(*category));
    });
    methods.AddWithArguments("GetShopElement", 2, [none](const engine::FieldArray& args) {
        const auto subIndex = IntArgument(args, 0);
        const auto index = IntArgument(args, 1);
        const auto* element = subIndex && index ? GetShopElement(*subIndex, *index) : nullptr;
        return element == nullptr ? none : std::optional<engine::FieldValue>(ShopElementValue(*element));
    });
    methods.AddWithArguments("GetCloudShopElement", 2, [this, none](const engine::FieldArray& args) {
        const auto subIndex = IntArgument(args, 0);
        const auto index = IntArgument(args, 1);
        if (!subIndex || !index) return none;
        const ShopElementInterface element = GetCloudShopElement(*subIndex, *index);
        return std::optional<engine::FieldValue>(engine::FieldObject{
            {"itemStatus", static_cast<int>(element.itemStatus)},
            {"button", engine::MakeReference(element.button != nullptr ? element.button->Owner() : nullptr)}});
    });
    methods.AddWithResult("GetCloudShopCategoryLength", [this] { return engine::FieldValue(GetCloudShopCategoryLength()); });
    methods.AddWithArguments("SaveItemStatus", 3, [this, none](const engine::FieldArray& args) {
        const auto subIndex = IntArgument(args, 0);
        const auto index = IntArgument(args, 1);
        const auto status = IntArgument(args, 2);
        if (subIndex && index && status && *status >= 0 && *status <= static_cast<int>(ItemStatus::BOUGHT))
            SaveItemStatus(*subIndex, *index, static_cast<ItemStatus>(*status));
        return none;
    });
    methods.AddWithArguments("SaveButton", 3, [this, none](const engine::FieldArray& args) {
        const auto subIndex = IntArgument(args, 0);
        const auto index = IntArgument(args, 1);
        engine::GameObject* object = engine::ObjectArgument(World(), args, 2);
        engine::Button* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
        if (subIndex && index && button != nullptr) SaveButton(*subIndex, *index, button);
        return none;
    });
    methods.AddWithArguments("GetShopCategoryAnimator", 1, [this, none](const engine::FieldArray& args) {
        const auto subIndex = IntArgument(args, 0);
        if (!subIndex) return none;
        const engine::Animator* animator = GetShopCategoryAnimator(*subIndex);
        return std::optional<engine::FieldValue>(
            engine::MakeReference(animator != nullptr ? animator->Owner() : nullptr));
    });
    // The animator of the object at the path.
    methods.AddWithArguments("StartStopAnimation", 2, [this, none](const engine::FieldArray& args) {
        engine::GameObject* object = engine::ObjectArgument(World(), args, 0);
        if (const auto flag = IntArgument(args, 1); flag)
            StartStopAnimation(object != nullptr ? object->GetComponent<engine::Animator>() : nullptr, *flag);
        return none;
    });
    methods.AddWithArguments("setShopAnimation", 2, [this, none](const engine::FieldArray& args) {
        engine::GameObject* object = engine::ObjectArgument(World(), args, 0);
        if (const auto index = IntArgument(args, 1); object != nullptr && index) setShopAnimation(object, *index);
        return none;
    });
}

void CloudVariables::ListMissionMethods(engine::MethodList& methods) {
    const auto byIndex = [this, &methods](const char* name, void (CloudVariables::*operation)(int)) {
        methods.AddWithArguments(name, 1, [this, operation](const engine::FieldArray& args) {
            if (const auto index = engine::IntArgument(args, 0)) (this->*operation)(*index);
            return std::optional<engine::FieldValue>{};
        });
    };
    const auto test = [this, &methods](const char* name, bool (CloudVariables::*check)(int) const) {
        methods.AddWithArguments(name, 1, [this, check](const engine::FieldArray& args) {
            const auto index = engine::IntArgument(args, 0);
            return std::optional<engine::FieldValue>(index && (this->*check)(*index));
        });
    };
    byIndex("SetMissionAsComplete", &CloudVariables::SetMissionAsComplete);
    byIndex("SetMissionAsReceived", &CloudVariables::SetMissionAsReceived);
    byIndex("SetStreakMissionAsComplete", &CloudVariables::SetStreakMissionAsComplete);
    byIndex("SetStreakMissionAsReceived", &CloudVariables::SetStreakMissionAsReceived);
    test("checkMissionStatus", &CloudVariables::checkMissionStatus);
    test("checkStreakMissionStatus", &CloudVariables::checkStreakMissionStatus);
}

// Missions -----------------------------------------------------------------------------------------

namespace {

// The status entry of a mission, or null outside the table.
RewardStatus* StatusAt(std::vector<RewardStatus>& statuses, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < statuses.size()
               ? &statuses[static_cast<std::size_t>(index)]
               : nullptr;
}

bool CaughtOrReceived(const std::vector<RewardStatus>& statuses, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= statuses.size()) return false;
    const RewardStatus status = statuses[static_cast<std::size_t>(index)];
    return status == RewardStatus::CAUGHT || status == RewardStatus::RECEIVED;
}

}  // namespace

void CloudVariables::SetMissionAsComplete(int index) {
    RewardStatus* status = StatusAt(rewardsStatus, index);
    if (status == nullptr || *status != RewardStatus::TO_CATCH) return;
    *status = RewardStatus::CAUGHT;
    if (static_cast<std::size_t>(index) < rewardsDates.size())
        rewardsDates[static_cast<std::size_t>(index)] = Now();
    updateMissions = true;
}

bool CloudVariables::checkMissionStatus(int index) const {
    return CaughtOrReceived(rewardsStatus, index);
}

void CloudVariables::SetMissionAsReceived(int index) {
    RewardStatus* status = StatusAt(rewardsStatus, index);
    const auto& missions = Configuration::missionsList();
    if (status == nullptr || *status != RewardStatus::CAUGHT ||
        static_cast<std::size_t>(index) >= missions.size())
        return;
    const MissionInterface& mission = missions[static_cast<std::size_t>(index)];
    switch (mission.rewardCategory) {
        case MissionRewardsCategory::COINS:
            AddReward(coins, mission.reward, "coins");
            UpdateCoins();
            break;
        case MissionRewardsCategory::GEMS:
            AddReward(gems, mission.reward, "gems");
            UpdateGems();
            break;
        case MissionRewardsCategory::PREMIUM:
            if (!CanGrantBoost(mission.name)) return;
            FirebaseInterface::instance->AddSubscription(documentId, 0, mission.reward,
                                                         BoostRewardAnswer(false, index, mission.name));
            break;
    }
    *status = RewardStatus::RECEIVED;
    updateMissions = true;
}

void CloudVariables::SetStreakMissionAsComplete(int index) {
    RewardStatus* status = StatusAt(streakRewardsStatus, index);
    if (status == nullptr || *status != RewardStatus::TO_CATCH) return;
    *status = RewardStatus::CAUGHT;
    if (static_cast<std::size_t>(index) < streakRewardsDates.size())
        streakRewardsDates[static_cast<std::size_t>(index)] = Now();
    updateMissions = true;
}

bool CloudVariables::checkStreakMissionStatus(int index) const {
    return CaughtOrReceived(streakRewardsStatus, index);
}

void CloudVariables::SetStreakMissionAsReceived(int index) {
    RewardStatus* status = StatusAt(streakRewardsStatus, index);
    const auto& missions = Configuration::streakMissionsList();
    if (status == nullptr || *status != RewardStatus::CAUGHT ||
        static_cast<std::size_t>(index) >= missions.size())
        return;
    const StreakMissionInterface& mission = missions[static_cast<std::size_t>(index)];
    using Reward = StreakMissionRewardsCategory;
    switch (mission.rewardCategory) {
        case Reward::COINS:
            AddReward(coins, mission.reward, "coins");
            UpdateCoins();
            break;
        case Reward::GEMS:
            AddReward(gems, mission.reward, "gems");
            UpdateGems();
            break;
        case Reward::PREMIUM:
            if (!CanGrantBoost(mission.name)) return;
            FirebaseInterface::instance->AddSubscription(documentId, 0, mission.reward,
                                                         BoostRewardAnswer(true, index, mission.name));
            break;
        case Reward::COINS_MULTIPLIER:
            if (!CanGrantBoost(mission.name)) return;
            FirebaseInterface::instance->AddCoinsGemsSubscription(
                documentId, 0, 1, mission.reward, 0, BoostRewardAnswer(true, index, mission.name));
            break;
        case Reward::GEMS_MULTIPLIER:
            if (!CanGrantBoost(mission.name)) return;
            FirebaseInterface::instance->AddCoinsGemsSubscription(
                documentId, 0, 1, 0, mission.reward, BoostRewardAnswer(true, index, mission.name));
            break;
        case Reward::SLOW_DOWNS:
            AddReward(wallSpeedCount, mission.reward, "wallSpeedCount");
            ShowShopObjects();
            break;
        case Reward::ADDITIONAL_LIVES:
            AddReward(livesCount, mission.reward, "livesCount");
            ShowShopObjects();
            break;
        case Reward::BONUS_CODE:
            // The card shows the partner's code; nothing is added.
            break;
    }
    *status = RewardStatus::RECEIVED;
    updateMissions = true;
}

bool CloudVariables::CanGrantBoost(std::string_view reward) const {
    const FirebaseInterface* cloud = FirebaseInterface::instance;
    if (cloud != nullptr && cloud->isInitialized && !documentId.empty()) return true;
    Error("App: CloudVariables: Boost reward waits for the cloud record: " + std::string(reward));
    return false;
}

// The mission counts as collected at once, so that a second press before the grant's answer finds
// nothing to collect; a grant that was not written gives it back, to be collected again, and the
// record is saved so that no stored record keeps a reward that was never paid.
std::function<void(bool)> CloudVariables::BoostRewardAnswer(bool streak, int index, const std::string& name) {
    return [streak, index, name](bool granted) {
        CloudVariables* progress = CloudVariables::instance;
        if (granted || progress == nullptr) return;
        RewardStatus* status =
            StatusAt(streak ? progress->streakRewardsStatus : progress->rewardsStatus, index);
        if (status == nullptr || *status != RewardStatus::RECEIVED) return;
        *status = RewardStatus::CAUGHT;
        progress->updateMissions = true;
        progress->Error("App: CloudVariables: Boost reward not granted, it waits to be collected again: " +
                        name);
        if (ProgressSaves::instance != nullptr) ProgressSaves::instance->SaveLoadedProgress();
    };
}

void CloudVariables::AddReward(int& total, int amount, std::string_view name) {
    if (!AddHeld(total, amount))
        Warning("App: CloudVariables: " + std::string(name) + " held at " + std::to_string(total));
}

}  // namespace vortello
