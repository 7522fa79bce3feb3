#include "game/league_screen.h"

#include <string>

#include "cloud/league.h"
#include "cloud/league_counter.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/input_field.h"
#include "engine/rect_layout.h"
#include "engine/scroll_view.h"
#include "engine/text.h"
#include "game/ui_factory.h"
#include "menus/buttons.h"
#include "menus/pull_to_refresh.h"

namespace vortello::game {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vector2;

constexpr Vector2 kListSize{1720, 760};
// Rows and the gap between them make the 200 pixels a row takes in the list.
constexpr Vector2 kRowSize{1700, 196};
constexpr Vector2 kSezonListSize{440, 560};
constexpr Vector2 kSezonRowSize{420, 130};

// A list that scrolls up and down: its content fills the view until the list moves the content's
// bottom edge down to make room for more rows; the rows hang from the content's top.
GameObject& ScrollColumn(Scene& scene, const std::string& name, GameObject& parent, Vector2 position,
                         Vector2 size, GameObject*& content) {
    GameObject& view = MakeElement(scene, name, parent, position, size);
    auto& scroll = view.AddComponent<engine::ScrollView>();
    scroll.vertical = true;
    content = &MakeElement(scene, "Panel", view, {0, 0}, {0, 0});
    auto& layout = *content->GetComponent<engine::RectLayout>();
    layout.anchorMin = {0, 0};
    layout.anchorMax = {1, 1};
    scroll.content = content;
    return view;
}

// Places a row template at the top of its list's content, `gap` below it.
GameObject& HangFromTop(GameObject& row, float gap) {
    auto& layout = *row.GetComponent<engine::RectLayout>();
    layout.anchorMin = layout.anchorMax = {0.5f, 1.0f};
    layout.anchoredPosition = {0, -layout.size.y / 2 - gap};
    return row;
}

// A labelled field of the owner panel; the label on it shows what the field holds.
GameObject& Field(Scene& scene, const std::string& name, GameObject& panel, Vector2 position, float width,
                  const std::string& caption) {
    MakeText(scene, name + "Caption", panel, {position.x - width / 2 - 130, position.y}, {240, 70}, caption,
             34);
    GameObject& field = MakeImage(scene, name, panel, position, {width, 70}, "Graphics/League/FieldPanel");
    auto& input = field.AddComponent<engine::InputField>();
    auto& shown = field.AddComponent<engine::Text>();
    shown.fontSize = 30;
    input.onEndEdit.push_back([&shown](const std::string& typed) { shown.text = typed; });
    return field;
}

// An amount of the owner panel: the stored amount to edit, and beside it what waits to be credited.
void AmountObject(Scene& scene, const std::string& name, GameObject& panel, Vector2 position,
                  const std::string& input, const std::string& icon) {
    GameObject& holder = MakeElement(scene, name, panel, position, {760, 80});
    MakeImage(scene, "Icon", holder, {-330, 0}, {64, 64}, icon);
    GameObject& field = MakeImage(scene, input, holder, {-110, 0}, {320, 70}, "Graphics/League/FieldPanel");
    auto& typed = field.AddComponent<engine::InputField>();
    auto& shown = field.AddComponent<engine::Text>();
    shown.fontSize = 36;
    typed.onEndEdit.push_back([&shown](const std::string& text) { shown.text = text; });
    MakeText(scene, "Caption", holder, {160, 0}, {200, 70}, "waiting:", 30);
    MakeText(scene, "Text", holder, {310, 0}, {120, 70}, "0", 36);
}

GameObject& PanelButton(Scene& scene, const std::string& name, GameObject& panel, Vector2 position,
                        const std::string& caption) {
    GameObject& button = MakeButton(scene, name, panel, position, {380, 90}, "Graphics/Menu/ShopButton");
    MakeText(scene, "Text", button, {0, 0}, {360, 80}, caption, 36);
    return button;
}

// The owner's panel under a ranking row, closed until the owner taps the row.
void BuildOwnerPanel(Scene& scene, GameObject& row) {
    GameObject& panel = MakeImage(scene, "SelectPanel", row, {0, -kRowSize.y / 2 - 300}, {kRowSize.x, 600},
                                  "Graphics/League/OwnerPanel");
    MakeText(scene, "Title", panel, {-560, 250}, {440, 70}, "Owner panel", 44);
    GameObject& loading = MakeText(scene, "Loading", panel, {560, 250}, {400, 70}, "Loading...", 36);
    loading.SetActive(false);
    Field(scene, "NameInput", panel, {-270, 160}, 520, "Name");
    Field(scene, "IdInput", panel, {-270, 70}, 520, "Player id");
    MakeText(scene, "ScoreDateCaption", panel, {220, 160}, {280, 60}, "Score date", 30);
    MakeText(scene, "DateText", panel, {540, 160}, {380, 60}, "", 32);
    MakeText(scene, "LastSaveCaption", panel, {220, 70}, {280, 60}, "Last save", 30);
    MakeText(scene, "LastSaveDateText", panel, {540, 70}, {380, 60}, "", 32);
    AmountObject(scene, "CoinObject", panel, {-360, -40}, "CoinInput", "Graphics/Game/Coin");
    AmountObject(scene, "GemObject", panel, {-360, -135}, "GemInput", "Graphics/Game/Gem");
    MakeText(scene, "ConfirmationCaption", panel, {220, -40}, {280, 60}, "Confirmation", 30);
    MakeText(scene, "ConfirmationNumber", panel, {540, -40}, {380, 60}, "0", 36);
    PanelButton(scene, "SaveButton", panel, {-500, -240}, "SEND PRESENT");
    PanelButton(scene, "AgreementButton", panel, {0, -240}, "APPROVE").SetActive(false);
    PanelButton(scene, "DeleteAgreementButton", panel, {0, -240}, "WITHDRAW").SetActive(false);
    panel.SetActive(false);
}

GameObject& PrizeText(Scene& scene, const std::string& name, GameObject& row, const std::string& icon) {
    GameObject& prize = MakeText(scene, name, row, {560, 0}, {220, 90}, "", 44);
    if (!icon.empty()) MakeImage(scene, "Icon", prize, {-140, 0}, {56, 56}, icon);
    prize.SetActive(false);
    return prize;
}

// A ranking row: place, name, score, the prize of the first places and the not-approved mark.
GameObject& BuildRowTemplate(Scene& scene, GameObject& list) {
    GameObject& row =
        HangFromTop(MakeButton(scene, "LeagueObject", list, {0, 0}, kRowSize, "Graphics/League/RowPanel"), 4);
    MakeText(scene, "PlaceText", row, {-720, 0}, {200, 110}, "", 56);
    MakeText(scene, "NameText", row, {-390, 0}, {420, 110}, "", 56);
    MakeText(scene, "PointsText", row, {120, 0}, {460, 110}, "", 48);
    PrizeText(scene, "PriceEuroText", row, "");
    PrizeText(scene, "PriceGemText", row, "Graphics/Game/Gem");
    PrizeText(scene, "PriceCoinText", row, "Graphics/Game/Coin");
    GameObject& info = MakeButton(scene, "Info", row, {770, 0}, {96, 96}, "Graphics/League/InfoButton");
    MakeText(scene, "Text", info, {0, 0}, {80, 80}, "i", 56);
    info.SetActive(false);
    BuildOwnerPanel(scene, row);
    row.SetActive(false);
    return row;
}

// A spacer: the gap before the last place, or the only line of an empty ranking.
GameObject& BuildSpacerTemplate(Scene& scene, GameObject& list) {
    GameObject& spacer = HangFromTop(MakeElement(scene, "EmptyObject", list, {0, 0}, kRowSize), 4);
    MakeText(scene, "PlaceText", spacer, {0, 0}, {1600, 110}, ". . .", 56);
    spacer.SetActive(false);
    return spacer;
}

// The season picker: a button that opens the list of seasons; choosing one closes it again.
void BuildSezonPicker(Scene& scene, GameObject& screen, League& league) {
    GameObject& picker = MakeElement(scene, "SezonPicker", screen, {420, 470}, {440, 100});
    GameObject& bar = MakeElement(scene, "Bar", picker, {0, 0}, {440, 100});
    GameObject& open = MakeButton(scene, "SezonButton", bar, {0, 0}, {400, 96}, "Graphics/Menu/ShopButton");
    MakeText(scene, "Text", open, {0, 0}, {380, 86}, "SEASONS", 44);
    GameObject& list = MakeImage(scene, "SelectPanel", picker, {0, -340},
                                 {kSezonListSize.x + 20, kSezonListSize.y + 20}, "Graphics/Menu/Panel");
    GameObject* rows = nullptr;
    ScrollColumn(scene, "Scroll", list, {0, 0}, kSezonListSize, rows);
    GameObject& row = HangFromTop(
        MakeButton(scene, "SezonObject", *rows, {0, 0}, kSezonRowSize, "Graphics/Menu/TabButton"), 4);
    MakeText(scene, "SezonText", row, {0, 22}, {400, 70}, "", 44);
    MakeText(scene, "DatesText", row, {0, -34}, {400, 46}, "", 28);
    // Copies keep this action: each closes the list once its season is chosen.
    row.GetComponent<engine::Button>()->AddPressAction([&list] { list.SetActive(false); });
    row.SetActive(false);
    list.SetActive(false);
    open.GetComponent<engine::Button>()->AddPressAction([&league, &open] { league.ShowSezons(open); });
    league.sezonParentObject = rows;
    league.sezonObject = &row;
}

void BuildHeader(Scene& scene, GameObject& screen, League& league, LeagueCounter& counter) {
    GameObject& header = MakeElement(scene, "Header", screen, {-560, 455}, {760, 150});
    league.titleObject = &MakeText(scene, "Title", header, {0, 25}, {760, 100}, "LEAGUE", 76);
    league.titleDateObject = &MakeText(scene, "DateText", header, {0, -50}, {760, 50}, "", 34);
    GameObject& timer = MakeText(scene, "Timer", screen, {-60, 490}, {360, 60}, "", 40);
    counter.leagueTimerText = TextOf(timer);
    timer.SetActive(false);
    MakeText(scene, "LeaderCaption", screen, {-60, 430}, {360, 40}, "Leader", 28);
    league.playerText = TextOf(MakeText(scene, "Leader", screen, {-60, 390}, {360, 50}, "", 38));
}

}  // namespace

GameObject& BuildLeagueScreen(GameParts& parts, GameObject& menu) {
    Scene& scene = *parts.scene;
    // A pressable backdrop: taps on the league never reach the menu beneath it.
    GameObject& screen =
        MakeButton(scene, "LeagueMenu", menu, {0, 0}, {1920, 1080}, "Graphics/Menu/ShopPanel");
    // The league wakes, and loads its first ranking, when the screen is first shown.
    screen.SetActive(false);
    auto& league = screen.AddComponent<League>(parts.services);

    GameObject* rows = nullptr;
    GameObject& list = ScrollColumn(scene, "LeagueScroll", screen, {0, -105}, kListSize, rows);
    // Pulled down past its top far enough, the list loads its season again when let go.
    auto& pull = list.AddComponent<PullToRefresh>(parts.services);
    pull.content = rows;
    pull.scrollRect = &list;
    pull.onRefresh.push_back([&league] { league.RefreshSezon(); });
    league.leagueParentObject = rows;
    league.leagueObject = &BuildRowTemplate(scene, *rows);
    league.emptyObject = &BuildSpacerTemplate(scene, *rows);
    GameObject& loading = MakeText(scene, "Loading", screen, {0, -110}, {800, 120}, "Loading...", 64);
    league.loadingObject = &loading;

    BuildHeader(scene, screen, league, *parts.leagueCounter);
    BuildSezonPicker(scene, screen, league);
    GameObject& back = MakeButton(scene, "BackButton", screen, {820, 470}, {220, 100}, "Graphics/Menu/Ok");
    MakeText(scene, "Text", back, {0, 0}, {200, 90}, "BACK", 56);
    Buttons* buttons = parts.buttons;
    back.GetComponent<engine::Button>()->AddPressAction([buttons] { buttons->showHome(); });

    parts.leagueMenu = &screen;
    return screen;
}

}  // namespace vortello::game
