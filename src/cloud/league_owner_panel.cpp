/*
 * Runs the panel on a league row where the owner looks at a player's balances, sends a present or
 * changes the approval. A press on the row leads to ShowDetails, which finds the table slot from
 * the place shown, asks for the player's record and opens the panel; SetSelectWindow fills it once
 * the record is read. The three panel buttons then find their player through the text in
 * "IdInput", so they depend on that fill. The table's row holds the amounts last known, and
 * SaveData measures a present against them.
 */
#include "cloud/league.h"

#include <charconv>
#include <climits>
#include <optional>
#include <string>

#include "accounts/user.h"
#include "cloud/firebase_interface.h"
#include "cloud/league_controls.h"
#include "engine/button.h"
#include "engine/input_field.h"
#include "engine/text.h"
#include "platform/date_text.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/notices.h"

namespace vortello {

using namespace league_controls;

namespace {

// The field's own text, and the label on it that shows it, where there is one.
void SetInput(engine::GameObject& panel, std::string_view path, const std::string& text) {
    engine::GameObject* child = panel.FindChild(path);
    if (child == nullptr) return;
    if (auto* field = child->GetComponent<engine::InputField>()) field->text = text;
    if (auto* label = child->GetComponent<engine::Text>()) label->text = text;
}

// A missing child or a child without an input field reads as empty text, which WholeNumber turns
// into no value.
std::string InputText(engine::GameObject& panel, std::string_view path) {
    engine::GameObject* child = panel.FindChild(path);
    auto* field = child != nullptr ? child->GetComponent<engine::InputField>() : nullptr;
    return field != nullptr ? field->text : "";
}

// The other of the two approval buttons, ready to be pressed again after its own earlier press.
void ShowPanelButton(engine::GameObject& panel, std::string_view name) {
    engine::GameObject* control = panel.FindChild(name);
    if (control == nullptr) return;
    if (auto* button = control->GetComponent<engine::Button>()) button->interactable = true;
    control->SetActive(true);
}

// The "SelectPanel" a control sits in, or the row's own one.
engine::GameObject* PanelOf(engine::GameObject& control) {
    // The walk starts at the control itself and goes up, which suits a button inside the panel. A
    // control outside it, such as the row, falls through to the search below it.
    for (engine::GameObject* up = &control; up != nullptr; up = up->Parent())
        if (up->Name() == "SelectPanel") return up;
    return control.FindChild("SelectPanel");
}

// A typed amount: a whole number (an optional "-" and digits, blanks around it allowed).
std::optional<std::int64_t> WholeNumber(const std::string& typed) {
    const std::size_t first = typed.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const std::size_t last = typed.find_last_not_of(" \t");
    const char* begin = typed.data() + first;
    const char* end = typed.data() + last + 1;
    // Parsed as 32 bits, so 3000000000 is out of range and gives no value. The wider return type
    // lets the caller subtract two amounts without overflow.
    std::int32_t value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // Parsing stops at the first character that does not fit, so the stop must be the end of the
    // typed text: "12x" and "1.5" are refused instead of being read as 12 and 1. A leading "+" is
    // refused as well.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// Two amounts that each fit can differ by more than an int holds: -2147483648 typed over a stored
// 5 gives -2147483653.
bool FitsInt(std::int64_t value) {
    return value >= INT32_MIN && value <= INT32_MAX;
}

}  // namespace

// The owner panel -----------------------------------------------------------------------------------

void League::WirePanel(engine::GameObject& row) {
    // The action stays on the button after this call returns, so it keeps a handle and tests it at
    // the press instead of holding a reference to a row that may be gone.
    engine::Handle<engine::GameObject> self(&row);
    OnPress(&row, [this, self] {
        if (self) ShowDetails(*self);
    });
    // The row's own press is wired before this test, so a row without a panel still has it.
    engine::GameObject* panel = row.FindChild("SelectPanel");
    if (panel == nullptr) return;
    const auto wire = [this, panel](const char* name, void (League::*operation)(engine::GameObject&)) {
        // A name that is not found gives null, which OnPress ignores, so that one button stays
        // unwired and the others are not affected.
        engine::GameObject* control = panel->FindChild(name);
        OnPress(control, [this, operation, button = engine::Handle<engine::GameObject>(control)] {
            if (button) (this->*operation)(*button);
        });
    };
    wire("SaveButton", &League::SaveData);
    wire("AgreementButton", &League::SaveAgreement);
    wire("DeleteAgreementButton", &League::DeleteAgreement);
}

void League::ShowDetails(engine::GameObject& button) {
    if (!IsOwner()) return;
    LogLeagueEvent("league_admin");
    engine::GameObject* panel = button.FindChild("SelectPanel");
    HighScores* table = Table();
    if (panel == nullptr || table == nullptr) return;
    // A second press on the row closes the panel. The offset change here has the opposite sign to
    // the one made on opening, so the two calls have to stay paired.
    if (panel->ActiveSelf()) {
        panel->SetActive(false);
        ChangeBottomOffset(static_cast<float>(Configuration::MENU_OBJECT_DEFAULT_OFFSET));
        return;
    }
    ShowChild(*panel, "Loading", true);
    const engine::Text* placeText = TextAt(button, "PlaceText");
    // The first character of the place text is dropped before the number is read: a text such as
    // "#12" gives place 12. An empty text is tested first, because substr(1) would throw on it.
    const std::string place =
        placeText != nullptr && !placeText->text.empty() ? placeText->text.substr(1) : "";
    int position = 0;
    std::from_chars(place.data(), place.data() + place.size(), position);
    int slot = -1;
    // Place p is in slot p - 1 in a table of every place.
    const auto guess = static_cast<std::size_t>(position - 1);
    // For position 0 the subtraction above wraps to a huge index, so position > 0 is tested before
    // the guess is used. The row's own position is compared too, as a slot need not hold the place
    // its index suggests.
    if (position > 0 && guess < table->scoresTable.size() && table->scoresTable[guess] &&
        table->scoresTable[guess]->position == position)
        slot = static_cast<int>(guess);
    // The guess misses in a table that leaves places out, for example with place 500 in slot 33;
    // then the rows are searched in order.
    for (std::size_t i = 0; i < table->scoresTable.size() && slot < 0; ++i)
        if (table->scoresTable[i] && table->scoresTable[i]->position == position) slot = static_cast<int>(i);
    if (slot < 0) {
        Warning("App: League: ShowDetails: no ranking row has place " + place);
        return;
    }
    const Scores& row = *table->scoresTable[static_cast<std::size_t>(slot)];
    if (User::instance != nullptr) {
        User::instance->LoadGame(
            row.userId,
            [this](const std::string&, const std::string& record, engine::GameObject* shownPanel,
                   HighScores* scores, int index) {
                // The answer may come after the table has been refilled or has shrunk, so the slot
                // checked before the request is checked again here.
                if (shownPanel == nullptr || scores == nullptr || index < 0 ||
                    static_cast<std::size_t>(index) >= scores->scoresTable.size() ||
                    !scores->scoresTable[index])
                    return false;
                // A row the scroll has moved on shows another player by now.
                if (rowWindow_.IsOpen() && shownPanel->Parent() != nullptr &&
                    rowWindow_.SlotOf(*shownPanel->Parent()) != index)
                    return false;
                // A local object takes the player's record, and only the values copied below
                // outlive this callback.
                CloudVariables progress(services_, CloudVariables::TemporaryRecord{});
                if (progress.ReadRecordString(record) == CloudVariables::ReadResult::Unreadable) {
                    Warning("App: League: ShowDetails: the player's record cannot be read");
                    // Said once, instead of a panel that stays on "Loading..." for ever.
                    ShowChild(*shownPanel, "Loading", false);
                    if (Notices::instance != nullptr)
                        Notices::instance->ShowMessage("Record not readable",
                                                        "This player's saved progress cannot be read.");
                    return false;
                }
                // These amounts become the stored ones that SaveData subtracts from, so they must
                // be in the row before the panel offers them for editing.
                Scores& shown = *scores->scoresTable[static_cast<std::size_t>(index)];
                shown.coins = progress.coins;
                shown.coinsReceived = progress.coinsReceived;
                shown.gems = progress.gems;
                shown.gemsReceived = progress.gemsReceived;
                shown.confirmation = progress.confirmationNumber;
                shown.lastSaveDate = progress.saveDate;
                SetSelectWindow(*shownPanel, index);
                return false;
            },
            nullptr, panel, table, slot, true);
    }
    // One approval button is shown and the other hidden according to the row, before the panel
    // becomes visible. This does not wait for the player's record.
    ShowChild(*panel, "AgreementButton", !row.agreement);
    ShowChild(*panel, "DeleteAgreementButton", row.agreement);
    panel->SetActive(true);
    ChangeBottomOffset(-static_cast<float>(Configuration::MENU_OBJECT_DEFAULT_OFFSET));
}

void League::SetSelectWindow(engine::GameObject& panel, int slot) {
    HighScores* table = Table();
    if (table == nullptr || slot < 0 || static_cast<std::size_t>(slot) >= table->scoresTable.size() ||
        !table->scoresTable[static_cast<std::size_t>(slot)])
        return;
    const Scores& row = *table->scoresTable[static_cast<std::size_t>(slot)];
    // Values that can be edited or are read back by the buttons go through SetInput, the rest are
    // plain labels. "IdInput" matters most: it is the key by which the save and approval steps
    // find the row again.
    SetInput(panel, "NameInput", row.userName);
    SetInput(panel, "IdInput", row.userId);
    SetText(panel, "DateText", FormatDateText(row.date));
    SetText(panel, "LastSaveDateText", FormatDateText(row.lastSaveDate));
    SetInput(panel, "CoinObject/CoinInput", std::to_string(row.coins));
    SetText(panel, "CoinObject/Text", std::to_string(row.coinsReceived));
    SetInput(panel, "GemObject/GemInput", std::to_string(row.gems));
    SetText(panel, "GemObject/Text", std::to_string(row.gemsReceived));
    SetText(panel, "ConfirmationNumber", std::to_string(row.confirmation));
    ShowChild(panel, "Loading", false);
}

void League::SaveData(engine::GameObject& button) {
    engine::GameObject* panel = PanelOf(button);
    if (!IsOwner() || panel == nullptr) return;
    ShowChild(*panel, "Loading", true);
    // The row is found by the id in the panel and not by its slot.
    Scores* row = RowOf(InputText(*panel, "IdInput"));
    if (row == nullptr) return;
    const std::optional<std::int64_t> coins = WholeNumber(InputText(*panel, "CoinObject/CoinInput"));
    const std::optional<std::int64_t> gems = WholeNumber(InputText(*panel, "GemObject/GemInput"));
    const auto refuse = [&](const std::string& why) {
        Warning("App: League: SaveData: " + why + "; no present is sent");
        if (Notices::instance != nullptr) Notices::instance->ShowMessage("Present not sent", why);
        ShowChild(*panel, "Loading", false);
    };
    // Negative stored amounts are taken to mean that the record has not been read. This is tested
    // before the subtraction, which would otherwise produce a present from a meaningless base.
    if (row->coins < 0 || row->gems < 0) return refuse("The player's record is not loaded yet");
    if (!coins || !gems) return refuse("Coins and gems must be whole numbers");
    // The present is the difference and not the typed total: with 100 coins stored, 150 typed
    // sends 50 and 80 typed sends -20.
    const std::int64_t presentCoins = *coins - row->coins;
    const std::int64_t presentGems = *gems - row->gems;
    if (!FitsInt(presentCoins) || !FitsInt(presentGems))
        return refuse("The amounts are too far from the stored ones");
    const int confirmation = GetSecureRandomInt(kConfirmationMin, kConfirmationMax);
    // The row takes the new amounts at once, so a second save is measured from them: saving 150
    // over 100 sends 50, and pressing again without a change sends 0 and not another 50. The
    // confirmation number stored here is the same one that goes out with the present.
    row->coins = static_cast<int>(*coins);
    row->gems = static_cast<int>(*gems);
    row->confirmation = confirmation;
    HighScores& table = *Table();
    // RowOf gives a pointer while SetSelectWindow needs a slot, so the slot is found by comparing
    // addresses. The refill also takes "Loading" off the panel.
    for (std::size_t i = 0; i < table.scoresTable.size(); ++i)
        if (table.scoresTable[i] && &*table.scoresTable[i] == row)
            SetSelectWindow(*panel, static_cast<int>(i));
    if (FirebaseInterface::instance != nullptr)
        FirebaseInterface::instance->AddPresent(row->userId, static_cast<int>(presentCoins),
                                                static_cast<int>(presentGems), confirmation);
}

void League::SaveAgreement(engine::GameObject& button) {
    engine::GameObject* panel = PanelOf(button);
    if (!IsOwner() || panel == nullptr) return;
    // The button is turned off before the look-up and hidden after it. ShowPanelButton makes it
    // pressable again when DeleteAgreement swaps the two buttons back.
    if (auto* control = button.GetComponent<engine::Button>()) control->interactable = false;
    const std::string userId = InputText(*panel, "IdInput");
    if (RowOf(userId) == nullptr) {
        Info("App: League: SaveAgreement: User not found");
        return;
    }
    // The buttons swap without waiting for the database call below.
    button.SetActive(false);
    ShowPanelButton(*panel, "DeleteAgreementButton");
    if (FirebaseInterface::instance != nullptr)
        FirebaseInterface::instance->AcceptAgreements(selectedSezon, userId);
}

// The mirror of SaveAgreement with the two buttons exchanged. Each one brings back the button that
// the other has turned off, so a change to one usually needs the same change in the other.
void League::DeleteAgreement(engine::GameObject& button) {
    engine::GameObject* panel = PanelOf(button);
    if (!IsOwner() || panel == nullptr) return;
    if (auto* control = button.GetComponent<engine::Button>()) control->interactable = false;
    const std::string userId = InputText(*panel, "IdInput");
    if (RowOf(userId) == nullptr) {
        Info("App: League: DeleteAgreement: User not found");
        return;
    }
    button.SetActive(false);
    ShowPanelButton(*panel, "AgreementButton");
    if (FirebaseInterface::instance != nullptr)
        FirebaseInterface::instance->DeleteAgreements(selectedSezon, userId);
}

}  // namespace vortello
