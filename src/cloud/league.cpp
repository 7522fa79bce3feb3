/*
 * Runs the league screen: it loads a season's ranking, has a worker choose and build the table
 * rows, and lays them out as row objects. Initialize, ChangeSezon and RefreshSezon clear the
 * window and call LoadRanking, whose answer arrives in RankingReceived or NothingReceived.
 * RankingReceived passes the text to the worker, and ShowRanking then takes over the finished
 * table. Clearing and loading both advance loadNumber_, and an answer carrying an older number is
 * dropped. Players get one object for each slot, while the owner gets a few objects that move
 * between slots as the list scrolls, so what a row shows is worked out by LookOf from the table
 * and not kept in the object.
 */
#include "cloud/league.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <utility>

#include "accounts/user.h"
#include "cloud/extensions.h"
#include "cloud/firebase_interface.h"
#include "cloud/league_controls.h"
#include "cloud/league_counter.h"
#include "cloud/league_table.h"
#include "cloud/short_name.h"
#include "engine/continuation.h"
#include "engine/field_table.h"
#include "engine/image.h"
#include "engine/inspector.h"
#include "engine/rect_layout.h"
#include "engine/scene.h"
#include "platform/date_text.h"
#include "progress/cloud_game_variables.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/interface_ui.h"
#include "progress/notices.h"

namespace vortello {

using namespace league_controls;

namespace {

// FillSpacer writes this into the place label of the spacer standing in slot 0.
constexpr const char* kNoScores = "No saved scores yet";

// A list's container reaches this far below the bottom of its view (negative: further), its top
// staying put; the scroll view around it scrolls over what that adds.
void SetBottomOffset(engine::GameObject& container, float offset) {
    if (auto* layout = container.GetComponent<engine::RectLayout>())
        layout->SetOffsetMin({layout->OffsetMin().x, offset});
}

std::string DayText(LocalTime time) {
    return FormatDateText(time).substr(0, 10);
}

engine::FieldValue RowFields(engine::GameObject& row) {
    const auto text = [&row](std::string_view path) {
        const engine::Text* label = TextAt(row, path);
        const engine::GameObject* child = row.FindChild(path);
        // A hidden label counts as empty, so a text left in it from an earlier filling is not
        // reported.
        return label != nullptr && child->ActiveSelf() ? label->text : std::string();
    };
    // ShowLook leaves at most one of the three prize labels visible, so joining them gives that
    // one's text.
    std::string prize = text("PriceEuroText") + text("PriceGemText") + text("PriceCoinText");
    if (!text("PriceGemText").empty()) prize += " gems";
    if (!text("PriceCoinText").empty()) prize += " coins";
    const engine::GameObject* info = row.FindChild("Info");
    return engine::FieldObject{{"place", text("PlaceText")},
                               {"name", text("NameText")},
                               {"points", text("PointsText")},
                               {"prize", prize},
                               {"notApproved", info != nullptr && info->ActiveSelf()}};
}

// Gives the same fields as RowFields, but from a look instead of an object, so that slots without
// an object at the moment can be listed too.
engine::FieldValue LookFields(const League::RowLook& look) {
    std::string prize = look.prize;
    // A money prize gets no word added: FindPrize has already put the currency into its text.
    if (look.prizeLabel == "PriceGemText") prize += " gems";
    if (look.prizeLabel == "PriceCoinText") prize += " coins";
    return engine::FieldObject{{"place", look.place},
                               {"name", look.name},
                               {"points", look.points},
                               {"prize", prize},
                               {"notApproved", look.notApproved}};
}

}  // namespace

void League::DeclareFields(engine::FieldTable& fields) {
    fields.Add("titleObject", titleObject);
    fields.Add("titleDateObject", titleDateObject);
    fields.Add("leagueParentObject", leagueParentObject);
    fields.Add("sezonParentObject", sezonParentObject);
    fields.Add("loadingObject", loadingObject);
    fields.Add("leagueObject", leagueObject);
    fields.Add("sezonObject", sezonObject);
    fields.Add("emptyObject", emptyObject);
    fields.Add("ownLeague", ownLeague);
    fields.Add("ownLeagueAgreementsNotFulfilled", ownLeagueAgreementsNotFulfilled);
    fields.Add("normalUserAgreementsNotFulfilled", normalUserAgreementsNotFulfilled);
    fields.Add("gradientGold", gradientGold);
    fields.Add("gradientSilver", gradientSilver);
    fields.Add("gradientBronze", gradientBronze);
    fields.Add("playerText", playerText);
    fields.AddReadOnly("leagueObjects", [this] {
        engine::FieldArray rows;
        for (const auto& row : leagueObjects) rows.emplace_back(engine::MakeReference(row.Get()));
        return engine::FieldValue(std::move(rows));
    });
    fields.AddReadOnly("lastLeagueObject", [this] { return engine::FieldValue(engine::MakeReference(lastLeagueObject.Get())); });
    fields.AddReadOnly("emptyObjectAddress",
                       [this] { return engine::FieldValue(engine::MakeReference(emptyObjectAddress.Get())); });
    fields.AddReadOnly("scoresObj", [this] {
        return engine::FieldValue(engine::MakeReference(scoresObj ? &scoresObj->Object() : nullptr));
    });
    fields.Add("numberOfPlayers", numberOfPlayers);
    fields.Add("lastPlayerData", lastPlayerData);
    fields.Add("initializationInProgress", initializationInProgress);
    fields.Add("selectedSezon", selectedSezon);
    fields.Add("offset", offset);
    // What the screen shows, top to bottom: the table's rows, the spacer and the last place; of a
    // table whose rows follow the scrolling, every row, shown now or not.
    fields.AddReadOnly("rows", [this] {
        if (RowsFollowScrolling()) {
            engine::FieldArray rows;
            for (int slot = 0; slot < shownSlots_; ++slot) rows.push_back(LookFields(LookOf(slot)));
            return engine::FieldValue(std::move(rows));
        }
        std::vector<std::pair<float, engine::FieldValue>> shown;
        if (leagueParentObject == nullptr) return engine::FieldValue(engine::FieldArray{});
        for (engine::GameObject* row : leagueParentObject->Children()) {
            // The two templates sit under the same parent as the rows made from them and must not
            // be listed as places.
            if (row == leagueObject || row == emptyObject || !row->ActiveSelf() || row->IsDestroyed())
                continue;
            const auto* layout = row->GetComponent<engine::RectLayout>();
            // Heights fall towards the bottom of the list, so the sign is turned for sorting: a
            // row at -200 gets 200 and comes after the row at 0.
            shown.emplace_back(layout != nullptr ? -layout->anchoredPosition.y : 0.0f, RowFields(*row));
        }
        std::stable_sort(shown.begin(), shown.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        engine::FieldArray rows;
        for (auto& [at, row] : shown) rows.push_back(std::move(row));
        return engine::FieldValue(std::move(rows));
    });
}

void League::ListMethods(engine::MethodList& methods) {
    // Shows the screen, as its menu button does; the first showing wakes the league, which loads.
    methods.Add("OpenScreen", [this] { Object().SetActive(true); });
    methods.Add("Initialize", [this] { Initialize(); });
    methods.Add("RefreshSezon", [this] { RefreshSezon(); });
    // Operations bound to controls take the control's path.
    const auto onObject = [this, &methods](const char* name, void (League::*operation)(engine::GameObject&)) {
        methods.AddWithArguments(name, 1, [this, operation](const engine::FieldArray& args) {
            if (engine::GameObject* object = engine::ObjectArgument(World(), args, 0)) (this->*operation)(*object);
            return std::optional<engine::FieldValue>{};
        });
    };
    onObject("ChangeSezon", &League::ChangeSezon);
    onObject("ShowSezons", &League::ShowSezons);
    onObject("ShowDetails", &League::ShowDetails);
    onObject("SaveData", &League::SaveData);
    onObject("SaveAgreement", &League::SaveAgreement);
    onObject("DeleteAgreement", &League::DeleteAgreement);
    methods.AddWithArguments("SetSelectWindow", 2, [this](const engine::FieldArray& args) {
        engine::GameObject* panel = engine::ObjectArgument(World(), args, 0);
        if (const auto slot = engine::IntArgument(args, 1); panel != nullptr && slot) SetSelectWindow(*panel, *slot);
        return std::optional<engine::FieldValue>{};
    });
    // The row, the place and the entry's texts.
    methods.AddWithArguments("SetLastLeagueObject", 3, [this](const engine::FieldArray& args) {
        engine::GameObject* row = engine::ObjectArgument(World(), args, 0);
        const auto position = engine::IntArgument(args, 1);
        const auto* texts = std::get_if<engine::FieldArray>(&args[2].value);
        if (row == nullptr || !position || texts == nullptr) return std::optional<engine::FieldValue>{};
        std::vector<std::string> data;
        for (const auto& text : *texts)
            if (const std::string* t = text.AsString()) data.push_back(*t);
        // A text that was skipped would shift the later ones into the wrong columns, so the call
        // is dropped unless every element was a text.
        if (data.size() == texts->size()) SetLastLeagueObject(*row, *position, data);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("GetSecureRandomInt", 2, [this](const engine::FieldArray& args) {
        const auto low = engine::IntArgument(args, 0);
        const auto high = engine::IntArgument(args, 1);
        if (!low || !high) return std::optional<engine::FieldValue>{};
        return std::optional<engine::FieldValue>(GetSecureRandomInt(*low, *high));
    });
    methods.AddWithArguments("ChangeSezonTo", 1, [this](const engine::FieldArray& args) {
        // The picker row whose season name is given, as if it were tapped.
        const auto* name = std::get_if<std::string>(&args[0].value);
        if (name == nullptr || sezonParentObject == nullptr) return std::optional<engine::FieldValue>{};
        for (engine::GameObject* row : sezonParentObject->Children()) {
            const engine::Text* label = TextAt(*row, "SezonText");
            // The template row is passed over even if its label happens to hold the name asked
            // for.
            if (row != sezonObject && label != nullptr && label->text == *name) {
                ChangeSezon(*row);
                break;
            }
        }
        return std::optional<engine::FieldValue>{};
    });
}


void League::Awake() {
    Info("App: League: Awake!");
    ClaimInstance(this);
    // The table must exist before Initialize runs at the end, because LoadRanking gives up when
    // there is none.
    engine::GameObject& holder = Object().World().CreateObject("ScoresObj", &Object());
    scoresObj = &holder.AddComponent<HighScores>(services_);
    leagueObjects.clear();
    lastLeagueObject = nullptr;
    emptyObjectAddress = nullptr;
    Initialize();
}

void League::OnDestroy() {
    ReleaseInstance(this);
}

void League::Initialize() {
    // Calls made while a load is under way do nothing. The flag falls when slot 0 is shown, either
    // as the first row or as the notice that there are no scores.
    if (initializationInProgress) return;
    LogLeagueEvent("league_show");
    initializationInProgress = true;
    Show(loadingObject, true);
    // Comes before the load: it advances loadNumber_, so clearing after LoadRanking would throw
    // away the very answer being waited for.
    ClearWindow();
    const CloudGameVariables* variables = CloudGameVariables::instance;
    // Without the cloud variables the world ranking, season 0, is shown.
    selectedSezon = variables != nullptr ? variables->currentSezon : 0;
    if (selectedSezon >= 0) ShowTitle(selectedSezon);
    BuildSezonRows();
    LoadRanking(selectedSezon);
}

// The countdown belongs to the running season: another season's header shows none.
void League::ShowCountdown(int sezon) {
    const LeagueCounter* counter = LeagueCounter::instance;
    const CloudGameVariables* variables = CloudGameVariables::instance;
    if (counter == nullptr || counter->leagueTimerText == nullptr) return;
    const bool running = variables != nullptr && sezon > 0 && sezon == variables->currentSezon;
    if (engine::GameObject* timer = counter->leagueTimerText->Owner()) timer->SetActive(running);
}

void League::ShowTitle(int sezon) {
    ShowCountdown(sezon);
    const CloudGameVariables* variables = CloudGameVariables::instance;
    if (variables == nullptr) return;
    // The season must not be negative here: the cast would turn it into a huge index. Initialize
    // tests for that before calling.
    const auto index = static_cast<std::size_t>(sezon);
    if (titleObject != nullptr && index < variables->sezonName.size())
        SetText(*titleObject, "", variables->sezonName[index]);
    engine::GameObject* parent = titleObject != nullptr ? titleObject->Parent() : nullptr;
    // The date label is looked for beside the title; titleDateObject serves only when the title
    // has no parent.
    engine::GameObject* dates = parent != nullptr ? parent->FindChild("DateText") : titleDateObject;
    if (dates == nullptr || sezon <= 0) return;
    // The two date lists are checked separately, since either may be shorter than the list of
    // names.
    if (index < variables->startDates.size() && index < variables->endDates.size())
        SetText(*dates, "",
                DayText(variables->startDates[index]) + " - " + DayText(variables->endDates[index]));
}

void League::BuildSezonRows() {
    const CloudGameVariables* variables = CloudGameVariables::instance;
    if (InterfaceUI::instance == nullptr || variables == nullptr || sezonObject == nullptr ||
        sezonParentObject == nullptr)
        return;
    // Rows of an earlier build go first, or the new ones would be laid over them; the template
    // stays, as the new rows are copied from it.
    for (engine::GameObject* row : sezonParentObject->Children())
        if (row != sezonObject) Object().World().Destroy(*row);
    const int count = static_cast<int>(variables->sezonName.size());
    InterfaceUI::instance->CreateElementsUI(
        {.templateObject = *sezonObject,
         .parentObject = *sezonParentObject,
         .numberOfElements = count,
         .freeSpace = offset,
         .callback = [this](engine::GameObject& row, int index, int, int) { FillSezonRow(row, index); }});
    // Up to three seasons need no extra room, and each further one adds 150: four give -150 and
    // seven give -600.
    SetBottomOffset(*sezonParentObject, count < 4 ? 0.0f : static_cast<float>((3 - count) * 150));
}

void League::FillSezonRow(engine::GameObject& row, int index) {
    // BuildSezonRows has checked that the variables exist and takes its row count from sezonName,
    // so neither this nor the name lookup below is tested again.
    const CloudGameVariables& variables = *CloudGameVariables::instance;
    const auto at = static_cast<std::size_t>(index);
    const std::string& name = variables.sezonName[at];
    SetText(row, "SezonText", name);
    // The all-time ranking has no dates, whatever the operator named it.
    const bool dated =
        index != 0 && name != "All" && at < variables.startDates.size() && at < variables.endDates.size();
    SetText(row, "DatesText",
            dated ? DayText(variables.startDates[at]) + " - " + DayText(variables.endDates[at]) : "");
    // The handler keeps a handle and not the reference, because a rebuild destroys the row; a
    // press that arrives after that finds nothing and is ignored.
    OnPress(&row, [this, picked = engine::Handle<engine::GameObject>(&row)] {
        if (picked) ChangeSezon(*picked);
    });
    row.SetActive(true);
}

// Brings the screen back to having no rows, and must run before another ranking is laid out. It
// removes rows, last place and spacers, and also cuts off loads still on their way. The season
// picker and the score table itself are left alone.
void League::ClearWindow() {
    for (engine::Handle<engine::GameObject>& row : leagueObjects) {
        if (row) Object().World().Destroy(*row);
        row = nullptr;
    }
    if (lastLeagueObject) Object().World().Destroy(*lastLeagueObject);
    if (emptyObjectAddress) Object().World().Destroy(*emptyObjectAddress);
    // A table with a gap and a last place has two spacers; neither may stay behind.
    for (engine::Handle<engine::GameObject>& spacer : spacers_)
        if (spacer) Object().World().Destroy(*spacer);
    spacers_.clear();
    rowWindow_.Close();
    shownSlots_ = 0;
    lastLeagueObject = nullptr;
    emptyObjectAddress = nullptr;
    // An answer still travelling, or a walk still running on the worker, now carries an old number
    // and will not fill the window just cleared.
    ++loadNumber_;
    // A builder call before the next ranking arrives must not add a last place of the old one.
    numberOfPlayers = 0;
}

void League::LoadRanking(int sezon) {
    // Answers of a load that a later one replaced are dropped: they would lay rows over its rows.
    const int load = ++loadNumber_;
    HighScores* table = Table();
    if (table == nullptr) return;
    // A negative season has no ranking to ask for, so the table becomes a single empty slot and no
    // read is started.
    if (sezon < 0) {
        table->scoresTable.assign(1, std::nullopt);
        return;
    }
    table->LoadScores(sezon,
                      engine::ForOwner(*this,
                                       [this, load](int index, std::string data) {
                                           // The number is compared when the answer comes, not
                                           // when the read starts; the text is moved on because it
                                           // can be very large.
                                           if (load == loadNumber_) RankingReceived(index, std::move(data));
                                       }),
                      engine::ForOwner(*this, [this, load](int index, const std::string& data) {
                          if (load == loadNumber_) NothingReceived(index, data);
                      }));
}

// Which entries are shown, and their rows, are worked out off the main loop: a season of a million
// players takes a good part of a second to walk. The text goes to the worker as it came, without a
// copy, and is freed there.
void League::RankingReceived(int index, std::string data) {
    Info("App: Load: Scores: Callback: Sezon: " + std::to_string(index));
    const FirebaseInterface* firebase = FirebaseInterface::instance;
    // The word "final" among the approved ids is a marker for the whole season. It decides whether
    // the approvals are also handed to MakeLeagueTableRows as its second argument; they go in as
    // the third either way.
    const bool final = firebase != nullptr && firebase->agreementsList &&
                       Extensions::find(*firebase->agreementsList, "final");
    // Carries the inputs to the worker and the finished rows back. Both callbacks share it, and
    // the second reads the table only after the first has filled it.
    struct Walk {
        std::string ranking;
        std::optional<std::vector<std::string>> approvals;
        bool final = false;
        std::string playerId;
        bool owner = false;
        LeagueTableRows table;
    };
    auto walk = std::make_shared<Walk>();
    walk->ranking = std::move(data);
    // A copy, because the next LoadScores replaces the interface's list while the worker may still
    // be reading this one.
    if (firebase != nullptr) walk->approvals = firebase->agreementsList;
    walk->final = final;
    // The player's id and the owner flag are read here, before the work starts, so the worker does
    // not reach for User::instance.
    walk->playerId = PlayerId();
    walk->owner = IsOwner();
    // Taken by reference on its own so that the worker's callback does not capture the League,
    // which may be destroyed during the walk.
    Log& log = *services_->log;
    const int load = loadNumber_;
    services_->backgroundWork->Run(
        [walk, &log] {
            const std::vector<std::string>* approvals = walk->approvals ? &*walk->approvals : nullptr;
            walk->table = MakeLeagueTableRows(walk->ranking, walk->final ? approvals : nullptr, approvals,
                                              walk->playerId, walk->owner, Configuration::LEAGUE_POSITIONS_NUMBER,
                                              log);
            // Swapping with an empty string gives the memory back here on the worker; clear()
            // could keep the buffer, and it would then be freed wherever the last holder of the
            // walk lets go.
            std::string().swap(walk->ranking);
        },
        engine::ForOwner(*this, [this, walk, index, load] {
            // Checked a second time, because the player may have picked another season while the
            // worker was walking the text.
            if (load == loadNumber_) ShowRanking(index, walk->table);
        }));
}

void League::ShowRanking(int index, LeagueTableRows& made) {
    HighScores& table = *Table();
    // The player count and the last player's data must be in place before the rows are built,
    // since the builder adds the last place from them.
    numberOfPlayers = made.plan.numberOfPlayers;
    lastPlayerData = made.plan.lastPlayerData;
    table.ReplaceTable(std::move(made.rows));
    int n = static_cast<int>(table.scoresTable.size());
    // Judged on the full table size, before the next line leaves out an empty last slot.
    const bool spacer = n == Configuration::LEAGUE_POSITIONS_NUMBER + 1 && table.scoresTable[33].has_value();
    if (n > 0 && !table.scoresTable.back()) --n;
    // The name shown above the table is that of slot 0, the leader; an empty table clears it.
    if (playerText != nullptr)
        playerText->text = !table.scoresTable.empty() && table.scoresTable[0] ? table.scoresTable[0]->userName : "";
    // Three rows need no extra room and each further one adds 200, so ten rows give (3 - 10) * 200
    // = -1400.
    if (leagueParentObject != nullptr)
        SetBottomOffset(*leagueParentObject, n < 4 ? 0.0f : static_cast<float>((3 - n) * 200));
    // Set before any row is built: LookOf reads the shown season from the row callbacks to decide
    // which entries need approval.
    shownSezon_ = index;
    shownSlots_ = n;
    // Every place for the owner: a million rows would be a million objects made in this frame.
    const bool windowed = IsOwner();
    // FillRow stores its object at the index of the slot and needs the list at full length. For
    // the owner the list instead collects objects as FillScrolledRow first meets them, in no slot
    // order.
    if (windowed) {
        leagueObjects.clear();
    } else {
        leagueObjects.assign(table.scoresTable.size(), nullptr);
    }
    if (InterfaceUI::instance != nullptr && leagueObject != nullptr && leagueParentObject != nullptr) {
        InterfaceUI::ElementsDef rows{
            .templateObject = *leagueObject,
            .parentObject = *leagueParentObject,
            .numberOfElements = n,
            .freeSpace = offset,
            .callback = [this](engine::GameObject& row, int slot, int, int) { FillRow(row, slot); },
            .callbackEmpty = [this](engine::GameObject& row, int slot, int, int) { FillSpacer(row, slot); },
            .showEmptyElement = spacer,
            .emptyObject = emptyObject,
            .sezonIndex = index};
        // The scrolled rows need a callback of their own, as the same object is filled again for
        // other slots, and rowWindow_ is kept so a row can later be asked for its current slot.
        if (windowed) {
            rows.callback = [this](engine::GameObject& row, int slot, int, int) { FillScrolledRow(row, slot); };
            InterfaceUI::instance->CreateElementsUIWindowed(rows, rowWindow_);
        } else {
            InterfaceUI::instance->CreateElementsUI(rows);
        }
    }
    // Room for the last place and the spacer before it, which the rows' own room leaves out.
    if (lastLeagueObject) ChangeBottomOffset(-400.0f);
    if (User::instance != nullptr) User::instance->updateScoreInProgress = false;
}

void League::NothingReceived(int, const std::string&) {
    Info("App: Load: Scores: Empty callback");
    numberOfPlayers = 0;
    // Nobody leads a season without scores.
    if (playerText != nullptr) playerText->text = "";
    // The table of the season shown before must not remain, or lookups would still find its
    // players.
    if (HighScores* table = Table()) table->scoresTable.assign(1, std::nullopt);
    leagueObjects.assign(1, nullptr);
    shownSlots_ = 0;
    if (emptyObject == nullptr || leagueParentObject == nullptr || leagueObject == nullptr) return;
    // No builder runs for an empty season, so the spacer is made by hand and put where the first
    // row would have been.
    engine::GameObject& spacer = Object().World().Instantiate(*emptyObject, leagueParentObject);
    const auto* from = leagueObject->GetComponent<engine::RectLayout>();
    if (auto* layout = spacer.GetComponent<engine::RectLayout>(); layout != nullptr && from != nullptr)
        layout->anchoredPosition = from->anchoredPosition;
    // Slot 0 is what makes FillSpacer write the notice, hide the loading sign and end the
    // initialization.
    FillSpacer(spacer, 0);
}

void League::FillRow(engine::GameObject& row, int slot) {
    HighScores* table = Table();
    if (table == nullptr || slot < 0 || static_cast<std::size_t>(slot) >= table->scoresTable.size() ||
        !table->scoresTable[static_cast<std::size_t>(slot)])
        return;
    const RowLook look = LookOf(slot);
    ShowLook(row, look);
    // Whether the entry is the player's own can be fixed in the handler here, because this object
    // keeps its slot until the window is cleared.
    if (engine::GameObject* info = look.notApproved ? row.FindChild("Info") : nullptr)
        OnPress(info, [own = look.own] { ExplainMark(own); });
    WirePanel(row);
    leagueObjects[static_cast<std::size_t>(slot)] = &row;
    RowShown(row, slot);
}

// A row of the owner's table, new or moved to another slot by the scroll. It is wired once, when
// made; a panel it had open belonged to its earlier slot.
void League::FillScrolledRow(engine::GameObject& row, int slot) {
    // An object not yet in the list is new. Without this test each scroll would add the same
    // object again and wire its handlers once more.
    const bool made = std::find(leagueObjects.begin(), leagueObjects.end(), &row) == leagueObjects.end();
    if (made) {
        leagueObjects.emplace_back(&row);
        WirePanel(row);
        // The slot is asked for at the moment of the press: the object may have moved since it was
        // wired, and a stored answer would explain another player's mark.
        OnPress(row.FindChild("Info"), [this, self = engine::Handle<engine::GameObject>(&row)] {
            if (self) ExplainMark(LookOf(rowWindow_.SlotOf(*self)).own);
        });
    }
    // Closing the panel also takes back the room it had below the list; otherwise the list would
    // stay longer by that much after each such move.
    if (engine::GameObject* panel = row.FindChild("SelectPanel"); panel != nullptr && panel->ActiveSelf()) {
        panel->SetActive(false);
        ChangeBottomOffset(static_cast<float>(Configuration::MENU_OBJECT_DEFAULT_OFFSET));
    }
    ShowLook(row, LookOf(slot));
    RowShown(row, slot);
}

void League::RowShown(engine::GameObject& row, int slot) {
    row.SetActive(true);
    // Slot 0 marks the end of loading for both kinds of table, and from here Initialize may start
    // again.
    if (slot == 0) {
        Show(loadingObject, false);
        initializationInProgress = false;
    }
    // FillSpacer activates only a spacer in slot 0; one further down appears with the next row
    // shown after it.
    if (emptyObjectAddress) emptyObjectAddress->SetActive(true);
}

// Works from the table and the player's id alone and touches no object, so any slot can be asked
// for. A slot outside the table or without an entry gives an empty look.
League::RowLook League::LookOf(int slot) const {
    RowLook look;
    const HighScores* table = Table();
    if (table == nullptr || slot < 0 || static_cast<std::size_t>(slot) >= table->scoresTable.size()) return look;
    const std::optional<Scores>& entry = table->scoresTable[static_cast<std::size_t>(slot)];
    if (!entry) return look;
    // The medal colour follows the entry's place and not its slot. An empty colour or background
    // tells ShowLook to use the template's.
    look.colour = entry->position == 1   ? gradientGold
                  : entry->position == 2 ? gradientSilver
                  : entry->position == 3 ? gradientBronze
                                         : "";
    const std::string player = PlayerId();
    // The id must not be empty: without a signed-in user, an entry that lacks an id would
    // otherwise count as the player's own.
    look.own = !player.empty() && player == entry->userId;
    if (look.own) {
        // The world ranking, season 0, asks for no approval, so the player's row there keeps its
        // normal background.
        look.notApproved = shownSezon_ != 0 && !entry->agreement;
        look.background = look.notApproved ? ownLeagueAgreementsNotFulfilled : ownLeague;
    } else if (shownSezon_ > 0 && !entry->agreement) {
        look.notApproved = true;
        look.background = normalUserAgreementsNotFulfilled;
    }
    look.place = "#" + std::to_string(entry->position);
    look.name = ShortenName(entry->userName, kNameLength);
    look.points = "Score: " + std::to_string(entry->score);
    // An entry that is not approved shows the mark in place of a prize.
    if (!look.notApproved) FindPrize(look, slot);
    return look;
}

// Everything a row shows is set, so a row filled before for another slot keeps nothing of it.
void League::ShowLook(engine::GameObject& row, const RowLook& look) const {
    for (const char* part : {"PlaceText", "NameText", "PointsText"}) {
        engine::Text* label = TextAt(row, part);
        const engine::Text* original = leagueObject != nullptr ? TextAt(*leagueObject, part) : nullptr;
        // With neither a colour of its own nor a template to take one from, the label stays as it
        // is; the test also keeps the next line from reading a missing template.
        if (label != nullptr && (original != nullptr || !look.colour.empty()))
            label->colourPreset = look.colour.empty() ? original->colourPreset : look.colour;
    }
    if (auto* image = row.GetComponent<engine::Image>()) {
        const auto* original = leagueObject != nullptr ? leagueObject->GetComponent<engine::Image>() : nullptr;
        if (original != nullptr || !look.background.empty())
            image->sprite = look.background.empty() ? original->sprite : look.background;
    }
    ShowChild(row, "Info", look.notApproved);
    SetText(row, "PlaceText", look.place);
    SetText(row, "NameText", look.name);
    SetText(row, "PointsText", look.points);
    for (const char* prize : {"PriceEuroText", "PriceGemText", "PriceCoinText"}) {
        // An empty prizeLabel matches none of the names, so a row without a prize hides the three
        // labels, including one shown for its earlier slot.
        const bool shown = look.prizeLabel == prize;
        if (shown) SetText(row, prize, look.prize);
        ShowChild(row, prize, shown);
    }
}

// The notice opens beside the row, at the height of the finger that asked.
void League::ExplainMark(bool own) {
    Notices* menu = Notices::instance;
    if (menu == nullptr) return;
    const engine::Vector2 at = menu->GetPointerPosition();
    if (own) {
        menu->ShowBubbleLeagueInfo(std::string(Configuration::agreementsNotFulfilled),
                                   std::string(Configuration::agreementsNotFulfilledGreen), at);
    } else {
        menu->ShowBubble(std::string(Configuration::agreementsNotFulfilledAnother), at);
    }
}

// Prizes in coins or gems by the amount's sign; a season with money prizes shows those instead.
void League::FindPrize(RowLook& look, int slot) const {
    const int sezon = selectedSezon;
    // Places without a prize stop here, which also bounds the index into the price table further
    // down.
    if (sezon <= 0 || slot >= static_cast<int>(Configuration::LEAGUE_PRIZE_PLACES)) return;
    const CloudGameVariables* variables = CloudGameVariables::instance;
    const auto season = static_cast<std::size_t>(sezon);
    const auto place = static_cast<std::size_t>(slot);
    // The money lists have no entry for the world ranking and so start at season 1: season 3 reads
    // index 2 here, but index 3 in the price table below.
    if (variables != nullptr && season - 1 < variables->currency.size() &&
        season - 1 < variables->currencyConversion.size() &&
        place < variables->currencyConversion[season - 1].size()) {
        char number[32];
        // to_chars uses no locale, so the amount looks the same in every language; it writes no
        // terminating zero, hence the string made from the two ends.
        const auto [end, error] =
            std::to_chars(number, number + sizeof number, variables->currencyConversion[season - 1][place]);
        look.prizeLabel = "PriceEuroText";
        look.prize = std::string(number, end) + " " + variables->currency[season - 1];
        return;
    }
    const auto& prices = Configuration::leaguePrices();
    // Without a prize table from the remote variables no prize is shown.
    if (season >= prices.size()) return;
    const int prize = prices[season][place];
    // The sign only chooses the currency and is not shown: -50 becomes 50 gems, while 200 becomes
    // 200 coins.
    look.prizeLabel = prize < 0 ? "PriceGemText" : "PriceCoinText";
    look.prize = std::to_string(prize < 0 ? -prize : prize);
}

void League::FillSpacer(engine::GameObject& row, int index) {
    // Holds only the latest spacer, the one RowShown activates; spacers_ remembers the earlier
    // ones as well, so that ClearWindow can remove them.
    emptyObjectAddress = &row;
    spacers_.emplace_back(&row);
    if (index != 0) return;
    SetText(row, "PlaceText", kNoScores);
    Show(loadingObject, false);
    initializationInProgress = false;
    row.SetActive(true);
}

void League::SetLastLeagueObject(engine::GameObject& row, int position,
                                 const std::vector<std::string>& data) {
    if (TextAt(row, "PlaceText") == nullptr) return;
    // Remembering the row lets ShowRanking add room for it below the table and ClearWindow destroy
    // it later.
    lastLeagueObject = &row;
    SetText(row, "PlaceText", "#" + std::to_string(position));
    // The texts are in the order of a ranking entry, with the name third and the score fourth.
    // Shorter data gives an empty name and a score of 0, as does a score that cannot be read.
    SetText(row, "NameText", data.size() > 2 ? ShortenName(data[2], kNameLength) : "");
    const std::optional<std::int32_t> score = data.size() > 3 ? ReadRankingScore(data[3]) : std::nullopt;
    SetText(row, "PointsText", "Score: " + std::to_string(score.value_or(0)));
}

void League::ChangeSezon(engine::GameObject& button) {
    LogLeagueEvent("league_change_sezon");
    ClearWindow();
    Show(loadingObject, true);
    const engine::Text* picked = TextAt(button, "SezonText");
    const CloudGameVariables* variables = CloudGameVariables::instance;
    if (picked == nullptr || variables == nullptr) return;
    // A season's number is its position in the list of names, so the third name is season 2. Of
    // two equal names the first is taken.
    const auto found = std::find(variables->sezonName.begin(), variables->sezonName.end(), picked->text);
    if (found == variables->sezonName.end()) {
        Warning("App: League: ChangeSezon: no season is named " + picked->text);
        return;
    }
    selectedSezon = static_cast<int>(found - variables->sezonName.begin());
    ShowCountdown(selectedSezon);
    if (engine::Text* title = titleObject != nullptr ? titleObject->GetComponent<engine::Text>() : nullptr)
        title->text = picked->text;
    engine::GameObject* parent = titleObject != nullptr ? titleObject->Parent() : nullptr;
    engine::GameObject* dates = parent != nullptr ? parent->FindChild("DateText") : titleDateObject;
    const engine::Text* pickedDates = TextAt(button, "DatesText");
    // The dates are copied from the picked row, which has them formatted already; the world
    // ranking gets an empty label.
    if (dates != nullptr)
        SetText(*dates, "", selectedSezon == 0 || pickedDates == nullptr ? "" : pickedDates->text);
    LoadRanking(selectedSezon);
}

void League::RefreshSezon() {
    LogLeagueEvent("league_change_sezon");
    ClearWindow();
    Show(loadingObject, true);
    const CloudGameVariables* variables = CloudGameVariables::instance;
    const engine::Text* title = titleObject != nullptr ? titleObject->GetComponent<engine::Text>() : nullptr;
    if (variables == nullptr || title == nullptr) return;
    // The season is worked out again from the title on the screen and not from selectedSezon, so
    // the ranking reloaded is the one the heading names.
    const auto found = std::find(variables->sezonName.begin(), variables->sezonName.end(), title->text);
    if (found == variables->sezonName.end()) {
        Warning("App: League: RefreshSezon: no season is named " + title->text);
        return;
    }
    selectedSezon = static_cast<int>(found - variables->sezonName.begin());
    LoadRanking(selectedSezon);
}

void League::ShowSezons(engine::GameObject& button) {
    engine::GameObject* parent = button.Parent();
    engine::GameObject* grandparent = parent != nullptr ? parent->Parent() : nullptr;
    // The panel is expected beside the button's parent, under the grandparent; each press turns it
    // from shown to hidden or back.
    engine::GameObject* list = grandparent != nullptr ? grandparent->FindChild("SelectPanel") : nullptr;
    if (list != nullptr) list->SetActive(!list->ActiveSelf());
}

std::string League::ShortenName(const std::string& name, int length) {
    // The namespace must be written out: the bare name would find this member first and call it
    // again without end.
    return vortello::ShortenName(name, length);
}

int League::GetSecureRandomInt(int minValue, int maxValue) {
    // The upper bound is not part of the result, so two equal bounds leave nothing to choose from
    // and the lower one is returned with a warning.
    if (minValue >= maxValue) {
        Warning("App: League: minValue must be less than maxValue");
        return minValue;
    }
    const auto range = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxValue) - minValue);
    // The largest multiple of the range within 31 bits. Draws at or above it are thrown away,
    // since they would make low results likelier: for a range of 10 the limit is 2147483640, and
    // each last digit is then equally likely.
    const std::uint32_t limit = (2147483647u / range) * range;
    std::uint32_t value = 0;
    do {
        const Bytes bytes = services_->crypto->SecureRandomBytes(4);
        value = 0;
        for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i)
            value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
        // Dropping the top bit leaves a draw from 0 to 2147483647, the span the limit was worked
        // out for.
        value &= 0x7fffffffu;
    } while (value >= limit);
    // Added in 64 bits, so that a negative lower bound is not mixed with the unsigned remainder.
    return static_cast<int>(static_cast<std::int64_t>(minValue) + value % range);
}

// Moves the bottom from where it is now, unlike the absolute value set in ShowRanking: from -1400,
// a step of -400 gives -1800, and a positive step shortens the list.
void League::ChangeBottomOffset(float by) {
    if (const auto* layout =
            leagueParentObject != nullptr ? leagueParentObject->GetComponent<engine::RectLayout>() : nullptr)
        SetBottomOffset(*leagueParentObject, layout->OffsetMin().y + by);
}

// Helpers ------------------------------------------------------------------------------------------

void League::LogLeagueEvent(const std::string& name) {
    services_->analytics->LogEvent(name, {{"userid", PlayerId()}});
}

bool League::IsOwner() const {
    return User::instance != nullptr && User::instance->IsAppOwner();
}

std::string League::PlayerId() const {
    // Without a user the id is an empty text, which LookOf takes care not to match with any entry.
    return User::instance != nullptr ? User::instance->GetUserId() : "";
}

HighScores* League::Table() const {
    return scoresObj.Get();
}

Scores* League::RowOf(const std::string& userId) {
    HighScores* table = Table();
    if (table == nullptr) return nullptr;
    // Empty slots are passed over and the first match wins. The pointer leads into the table
    // itself, so it must not be kept past the next change of the table, such as ReplaceTable.
    for (std::optional<Scores>& row : table->scoresTable)
        if (row && row->userId == userId) return &*row;
    return nullptr;
}

void League::Info(std::string_view line) const {
    services_->log->Info(std::string(line));
}

void League::Warning(std::string_view line) const {
    services_->log->Warning(std::string(line));
}

}  // namespace vortello
