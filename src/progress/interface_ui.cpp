/*
 * Clones a template object into a parent at places computed from the template's own position and
 * size, and hands the clone to a callback that fills it. The shop row and the league column each
 * pass their own place function to one shared slot loop; the windowed variant gives the place and
 * fill steps to a row window instead. Places are read and written through one pair of helpers, so
 * a copy lands in the coordinate system the template was read from. The league column also reads
 * the shared League instance to add the last player's row below the table.
 */
#include "progress/interface_ui.h"

#include "cloud/league.h"

#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/inspector.h"
#include "engine/rect_layout.h"
#include "engine/row_window.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"

namespace vortello {

namespace {

// A screen element's place inside its parent: the layout position, with the depth of its transform.
engine::Vector3 LocalPlace(const engine::GameObject& object) {
    const float z = object.LocalTransform().localPosition.z;
    if (const auto* layout = object.GetComponent<engine::RectLayout>())
        return {layout->anchoredPosition.x, layout->anchoredPosition.y, z};
    return object.LocalTransform().localPosition;
}

// Mirror of LocalPlace: x and y go to the layout when there is one, otherwise to the transform.
// Both must choose the same way, or a place read from a template and written to its copy would mix
// two coordinate systems.
void SetLocalPlace(engine::GameObject& object, engine::Vector3 at) {
    if (auto* layout = object.GetComponent<engine::RectLayout>()) {
        layout->anchoredPosition = at.xy();
        object.LocalTransform().localPosition.z = at.z;
    } else {
        object.LocalTransform().localPosition = at;
    }
}

// Without a RectLayout the size is zero, so a builder's step shrinks to the spacing alone.
engine::Vector2 SizeOf(const engine::GameObject& object) {
    const auto* layout = object.GetComponent<engine::RectLayout>();
    return layout != nullptr ? layout->size : engine::Vector2{0.0f, 0.0f};
}

void ScrollToStart(engine::GameObject& parent) {
    if (auto* view = parent.GetComponent<engine::ScrollView>()) view->SetHorizontalPosition(0.0f);
}

}  // namespace

void InterfaceUI::ListMethods(engine::MethodList& methods) {
    // When argument 0 does not give an integer, the call yields no value.
    methods.AddWithArguments("ConvertNumberToString", 1, [](const engine::FieldArray& args) {
        const auto number = engine::IntArgument(args, 0);
        return number ? std::optional<engine::FieldValue>(ConvertNumberToString(*number)) : std::nullopt;
    });
}

void InterfaceUI::Awake() {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info("App: InterfaceUI: Awake!");
    ClaimInstance(this);
}

void InterfaceUI::OnDestroy() {
    ReleaseInstance(this);
}

void InterfaceUI::Info(std::string_view start, int number) const {
    if (services_ == nullptr || services_->log == nullptr) return;
    services_->log->Info(std::string(start) + std::to_string(number));
}

// The place is set once the copy has its parent, since it is measured inside that parent. The
// active state is not touched: CreateElementsUI switches on its last-place row and spacer itself,
// other copies are left to their callback.
engine::GameObject& InterfaceUI::CopyAt(const engine::GameObject& original, engine::GameObject& parent,
                                        engine::Vector3 at) {
    engine::GameObject& copy = Object().World().Instantiate(original, &parent);
    SetLocalPlace(copy, at);
    return copy;
}

void InterfaceUI::CreateTextMenuElementsUI(engine::GameObject& templateObject, engine::GameObject& parentObject,
                                           int numberOfElements, int freeSpace, const CallBack& callback,
                                           const CallBackPosition& callbackLastPosition) {
    const engine::Vector3 origin = LocalPlace(templateObject);
    // freeSpace is subtracted here, unlike in the other builders, so it is the overlap of
    // neighbouring tabs. With a width of 300 and a freeSpace of 20 the step is 280, and three tabs
    // stand 280, 560 and 840 to the right of the template; index + 1 leaves the template's own
    // place free.
    const float step = SizeOf(templateObject).x - static_cast<float>(freeSpace);
    for (int index = numberOfElements - 1; index >= 0; --index) {
        engine::GameObject& copy =
            CopyAt(templateObject, parentObject, {origin.x + step * static_cast<float>(index + 1), origin.y, origin.z});
        if (callback) callback(copy, index, -1, 0);
    }
    if (callbackLastPosition)
        callbackLastPosition({origin.x + step * static_cast<float>(numberOfElements), origin.y, origin.z});
    // Scales with the count alone, not with the template's width: three tabs give -2670.
    if (auto* layout = parentObject.GetComponent<engine::RectLayout>())
        layout->leftOffset = -890.0f * static_cast<float>(numberOfElements);
}

void InterfaceUI::CreateSubElementsUI(engine::GameObject& templateObject, engine::GameObject& parentObject,
                                      const CallBack& callback, int index, engine::Button& button) {
    engine::GameObject& copy = Object().World().Instantiate(templateObject, &parentObject);
    if (callback) callback(copy, index, -1, 0);
    // The press may come long after this call, so the action holds a handle and tests it; once the
    // panel is gone a press does nothing.
    button.AddPressAction([panel = engine::Handle<engine::GameObject>(&copy)] {
        if (panel) panel->SetActive(true);
    });
    ScrollToStart(parentObject);
}

// Walks from the last element to the first. With six elements, showEmptyElement set and an
// emptyObject given, elements 5, 4 and 3 take the slots of the same number, the spacer takes slot
// 2, and elements 1 and 0 follow; element 2 gets no copy and no callback.
void InterfaceUI::CreateSlots(const ElementsDef& def, const SlotPlace& place) {
    // Negative for fewer than four elements, so no index matches it and a short list gets no
    // spacer.
    const int emptyIndex = def.numberOfElements - 4;
    int slot = def.numberOfElements - 1;
    for (int i = def.numberOfElements - 1; i >= 0; --i) {
        // A single element with showEmptyElement set produces nothing: its copy is skipped, and
        // emptyIndex is -3, so there is no spacer either.
        const bool lonely = def.numberOfElements == 1 && def.showEmptyElement;
        const bool gap = def.showEmptyElement && i == emptyIndex;
        if (!lonely && !gap) {
            engine::GameObject& copy = CopyAt(def.templateObject, def.parentObject, place(slot));
            if (def.callback) def.callback(copy, i, def.subIndex, def.sezonIndex);
            --slot;
        }
        if (gap && def.emptyObject != nullptr) {
            engine::GameObject& copy = CopyAt(*def.emptyObject, def.parentObject, place(slot));
            if (def.callbackEmpty) def.callbackEmpty(copy, emptyIndex, -1, 0);
            --slot;
        }
    }
}

void InterfaceUI::CreateElementsUIShop(const ElementsDef& def) {
    Info("App: Score: CreateElementsUI: Sezon: ", def.sezonIndex);
    const engine::Vector3 origin = LocalPlace(def.templateObject);
    const float step = SizeOf(def.templateObject).x + static_cast<float>(def.freeSpace);
    // Slot 0 falls on the template's own place; with a width of 300 and a spacing of 20, slot 2
    // lies 640 to its right.
    CreateSlots(def, [origin, step](int slot) {
        return engine::Vector3{origin.x + step * static_cast<float>(slot), origin.y, origin.z};
    });
    // Measured for the designer; the parent keeps its size.
    const int size = static_cast<int>(step) * (def.numberOfElements - 1) + 800;
    Info("App: Score: CreateElementsUI: Parent size: ", size);
    // Reports 0 for a single card, whose size is exactly 800; with a step of 320, three cards give
    // 1440 in both lines.
    Info("App: Score: CreateElementsUI: Parent size: ", size == 800 ? 0 : size);
}

void InterfaceUI::CreateElementsUI(const ElementsDef& def) {
    Info("App: Score: CreateElementsUI: Sezon: ", def.sezonIndex);
    const engine::Vector3 origin = LocalPlace(def.templateObject);
    const float height = SizeOf(def.templateObject).y;
    const float gap = static_cast<float>(def.freeSpace);
    // A nonzero result also means that League::instance is set, which the block below relies on
    // without a test of its own.
    const int lastPosition = LeagueLastPosition(def.numberOfElements);
    Info("App: League: Last position: ", lastPosition);
    if (lastPosition != 0) {
        const int players = League::instance->numberOfPlayers;
        // When the last shown position is directly above the last player, that player's row
        // follows at once; otherwise one slot is left for the spacer. Ten rows ending at position
        // 10 among 50 players put the last player in slot 11 and the spacer in slot 10; among 11
        // players the last player takes slot 10 and there is no spacer.
        const int row = def.numberOfElements + (lastPosition != players - 1 ? 1 : 0);
        const auto rowPlace = [origin, height, gap](int slot) {
            const float at = static_cast<float>(slot);
            return engine::Vector3{origin.x, origin.y - (height * at + at * gap), origin.z};
        };
        engine::GameObject& last = CopyAt(def.templateObject, def.parentObject, rowPlace(row));
        League::instance->SetLastLeagueObject(last, players, League::instance->lastPlayerData);
        last.SetActive(true);
        if (row != def.numberOfElements && def.emptyObject != nullptr) {
            engine::GameObject& spacer = CopyAt(*def.emptyObject, def.parentObject, rowPlace(row - 1));
            if (def.callbackEmpty) def.callbackEmpty(spacer, row - 1, -1, 0);
            spacer.SetActive(true);
        }
    }
    // Must use the same spacing as rowPlace, so that slot numberOfElements comes right below the
    // last row made here.
    CreateSlots(def, [origin, height, gap](int slot) {
        const float row = static_cast<float>(slot);
        return engine::Vector3{origin.x, origin.y - (height * row + row * gap), origin.z};
    });
    InfoParentSize(height, gap, def.numberOfElements);
}

void InterfaceUI::CreateElementsUIWindowed(const ElementsDef& def, engine::RowWindow& window) {
    Info("App: Score: CreateElementsUI: Sezon: ", def.sezonIndex);
    const engine::Vector3 origin = LocalPlace(def.templateObject);
    const float height = SizeOf(def.templateObject).y;
    const float gap = static_cast<float>(def.freeSpace);
    engine::Scene& world = Object().World();
    // make and fill are called again as the list scrolls, after this call has ended, so they hold
    // copies and handles instead of def. The scene is held by reference and must outlive them.
    // firstDepth takes the template's position as the row's middle: at y -60 with a height of 100,
    // the first row's upper edge is at depth 10.
    window.Open({.content = &def.parentObject,
                 .count = def.numberOfElements,
                 .firstDepth = -origin.y - height / 2.0f,
                 .pitch = height + gap,
                 .make = [&world, original = engine::Handle<engine::GameObject>(&def.templateObject),
                          parent = engine::Handle<engine::GameObject>(&def.parentObject)]() -> engine::GameObject* {
                     return original && parent ? &world.Instantiate(*original, parent.Get()) : nullptr;
                 },
                 .fill = [origin, height, gap, callback = def.callback, subIndex = def.subIndex,
                          sezonIndex = def.sezonIndex](engine::GameObject& row, int slot) {
                     const float at = static_cast<float>(slot);
                     // Placed on each fill, not just when made, because the window may use a row
                     // again for another slot.
                     SetLocalPlace(row, {origin.x, origin.y - (height * at + at * gap), origin.z});
                     if (callback) callback(row, slot, subIndex, sezonIndex);
                 }});
    InfoParentSize(height, gap, def.numberOfElements);
}

// Measured for the designer; the parent keeps its size.
void InterfaceUI::InfoParentSize(float height, float gap, int numberOfElements) const {
    const int size = 800 - static_cast<int>(height + gap) * (numberOfElements - 1);
    Info("App: Score: CreateElementsUI: Parent size: ", size);
    // For a pitch of 110, ten rows give 800 - 990 = -190, logged as -190 and then as 0; twenty
    // rows give -1290 in both lines.
    Info("App: Score: CreateElementsUI: Parent size: ", size > -800 && size < 800 ? 0 : size);
}

// The place of the league's last shown row when the ranking goes on past it, else 0.
int InterfaceUI::LeagueLastPosition(int numberOfElements) const {
    const League* league = League::instance;
    if (league == nullptr || league->numberOfPlayers <= numberOfElements) return 0;
    const HighScores* table = league->scoresObj.Get();
    if (table == nullptr || table->scoresTable.empty()) return 0;
    const auto& rows = table->scoresTable;
    // Entries may be unset. If the final one is, the entry before it counts as the last row; if
    // that is unset too, the result is 0.
    const std::optional<Scores>& last = rows.back() || rows.size() < 2 ? rows.back() : rows[rows.size() - 2];
    // A position equal to the number of players means the table already ends with the last player,
    // so no extra row is wanted.
    if (!last || last->position == league->numberOfPlayers) return 0;
    return last->position;
}

std::string InterfaceUI::ConvertNumberToString(int number) {
    // 45007 splits into 45 and 7, and the 7 is padded to 007, giving "45 007" where unpadded it
    // would read "45 7". The lower bound also keeps negative numbers from the split, where the
    // remainder would carry a sign.
    if (number < 1000 || number > 999999) return std::to_string(number);
    const std::string rest = std::to_string(number % 1000);
    return std::to_string(number / 1000) + " " + std::string(3 - rest.size(), '0') + rest;
}

}  // namespace vortello
