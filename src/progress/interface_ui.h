#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/shared_instance.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class Button;
class GameObject;
class RowWindow;
}  // namespace engine

// Builds the repeated rows and cards of the menus from a template: each copy goes into a parent
// (keeping its local placement), is placed on a grid from the template's own position and size plus
// a spacing value, and is handed back to the owning screen to fill. The template itself stays where
// it is and is never shown here. Positions are layout positions inside the parent, in pixels.
class InterfaceUI : public engine::ComponentOf<InterfaceUI>, public engine::SharedInstance<InterfaceUI> {
public:
    // Fills one copy: `index` is the element's, `subIndex` and `sezonIndex` come from the builder call
    // (-1 and 0 where the builder has none).
    using CallBack = std::function<void(engine::GameObject& obj, int index, int subIndex, int sezonIndex)>;
    // Receives the position right after the last copy.
    using CallBackPosition = std::function<void(engine::Vector3 position)>;

    // One call of the card and row builders: what to copy, where to, and who fills the copies.
    struct ElementsDef {
        engine::GameObject& templateObject;
        engine::GameObject& parentObject;
        int numberOfElements = 0;
        int freeSpace = 0;  // pixels between two copies
        CallBack callback = {};
        CallBack callbackEmpty = {};
        // The slot at numberOfElements - 4 holds a copy of emptyObject instead, filled by callbackEmpty.
        bool showEmptyElement = false;
        engine::GameObject* emptyObject = nullptr;
        int subIndex = -1;
        int sezonIndex = 0;
    };

    explicit InterfaceUI(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "InterfaceUI"; }
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void OnDestroy() override;

    // A row of overlapping tabs, built from the last to the first; the parent's left offset makes the
    // scrolling row long enough.
    void CreateTextMenuElementsUI(engine::GameObject& templateObject, engine::GameObject& parentObject,
                                  int numberOfElements, int freeSpace, const CallBack& callback,
                                  const CallBackPosition& callbackLastPosition);
    // One panel, hidden until `button` is pressed.
    void CreateSubElementsUI(engine::GameObject& templateObject, engine::GameObject& parentObject,
                             const CallBack& callback, int index, engine::Button& button);
    // A horizontal row of cards; with `showEmptyElement` the element at numberOfElements - 4 gives
    // its slot to a copy of `emptyObject`.
    void CreateElementsUIShop(const ElementsDef& def);
    // The same rows going down, for the league table.
    void CreateElementsUI(const ElementsDef& def);
    // The same rows for a table too long to copy whole: only those the list's scroll view shows are
    // made, and `window` fills them again as the list scrolls. No spacer and no last-place row.
    void CreateElementsUIWindowed(const ElementsDef& def, engine::RowWindow& window);

    // Thousands, one blank and three digits from 1 000 to 999 999; anything else plain.
    static std::string ConvertNumberToString(int number);

private:
    // Where slot b of a row or column goes, from the template's position.
    using SlotPlace = std::function<engine::Vector3(int slot)>;
    void CreateSlots(const ElementsDef& def, const SlotPlace& place);
    int LeagueLastPosition(int numberOfElements) const;
    void InfoParentSize(float height, float gap, int numberOfElements) const;
    engine::GameObject& CopyAt(const engine::GameObject& original, engine::GameObject& parent, engine::Vector3 at);
    void Info(std::string_view start, int number) const;

    Services* services_ = nullptr;
};

}  // namespace vortello
