/*
 * Builds the options screen as a tree of scene objects and leaves it hidden. Each setting has two
 * sides: an element of size 1 × 1 whose slider or dropdown holds the value, and a visible row
 * whose buttons call OptionsControls. The same model pointer goes to the code that uses the
 * setting and to OptionsControls, so both work on one value. The scene, buttons, main menu, menu
 * sound and music selector are used directly, so they must exist in the parts before the call.
 */
#include "game/options_screen.h"

#include <functional>
#include <string>

#include "engine/button.h"
#include "engine/dropdown.h"
#include "engine/slider.h"
#include "engine/text.h"
#include "flight/main_menu_sound_controller.h"
#include "flight/music_selector.h"
#include "game/ui_factory.h"
#include "menus/buttons.h"
#include "menus/main_menu.h"
#include "menus/options_controls.h"

namespace vortello::game {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vector2;

// Offsets from the row's centre, chosen so that nothing overlaps: the label spans -730 to -310,
// "<" -200 to -80, the value -60 to 380 and ">" 400 to 520.
constexpr float kLabelX = -520;
constexpr float kValueX = 160;

// The caption is inset by 10 at each side and 8 above and below, so a 120 × 100 button has a 100 ×
// 84 text area.
GameObject& PressButton(Scene& scene, const std::string& name, GameObject& parent, Vector2 position,
                        Vector2 size, const std::string& caption, std::function<void()> action) {
    GameObject& button = MakeButton(scene, name, parent, position, size, "Graphics/Menu/Ok");
    MakeText(scene, "Text", button, {0, 0}, {size.x - 20, size.y - 16}, caption, 48);
    button.GetComponent<engine::Button>()->AddPressAction(std::move(action));
    return button;
}

// A row: its caption at the left, a value between a step down and a step up.
engine::Text& StepRow(Scene& scene, const std::string& name, GameObject& screen, float y,
                      const std::string& caption, std::function<void()> down, std::function<void()> up) {
    GameObject& row = MakeElement(scene, name, screen, {0, y}, {1500, 120});
    MakeText(scene, "Label", row, {kLabelX, 0}, {420, 100}, caption, 52);
    PressButton(scene, "Down", row, {kValueX - 300, 0}, {120, 100}, "<", std::move(down));
    PressButton(scene, "Up", row, {kValueX + 300, 0}, {120, 100}, ">", std::move(up));
    // The value starts empty; the caller passes this text on to OptionsControls.
    return *MakeText(scene, "Value", row, {kValueX, 0}, {440, 100}, "", 48).GetComponent<engine::Text>();
}

}  // namespace

void BuildOptionsScreen(GameParts& parts, GameObject& menu) {
    Scene& scene = *parts.scene;
    Buttons& buttons = *parts.buttons;
    MainMenu& mainMenu = *parts.mainMenu;

    // A pressable backdrop: taps on the options never reach the menu beneath them.
    GameObject& screen =
        MakeButton(scene, "OptionsMenu", menu, {0, 0}, {1920, 1080}, "Graphics/Menu/ShopPanel");
    MakeText(scene, "Title", screen, {-700, 470}, {480, 110}, "OPTIONS", 84);
    PressButton(scene, "BackButton", screen, {820, 470}, {220, 100}, "BACK",
                [&buttons] { buttons.showHome(); });

    // The models the sound, the music and the ranking read; the rows step them.
    GameObject& volume = MakeElement(scene, "VolumeSlider", screen, {0, 0}, {1, 1});
    auto& volumeSlider = volume.AddComponent<engine::Slider>();
    MainMenuSoundController* sound = parts.menuSound;
    sound->volumeSlider = &volumeSlider;
    // ChangeVolume gets no number, so the slider must be linked to the sound before a change
    // arrives. The captured pointer is a copy and outlives this function.
    volumeSlider.onValueChanged.push_back([sound](float) { sound->ChangeVolume(); });
    GameObject& tracks = MakeElement(scene, "MusicDropdown", screen, {0, 0}, {1, 1});
    auto& dropdown = tracks.AddComponent<engine::Dropdown>();
    parts.musicSelector->musicDropdown = &dropdown;
    GameObject& ranking = MakeElement(scene, "RankingSlider", screen, {0, 0}, {1, 1});
    auto& rankingSlider = ranking.AddComponent<engine::Slider>();
    mainMenu.inGameRankingSlider = &rankingSlider;

    // The row actions capture this reference, which names the component itself and not a local, so
    // they stay valid after the function returns for as long as the component lives.
    auto& controls = screen.AddComponent<OptionsControls>();
    controls.volumeSlider = &volumeSlider;
    controls.musicDropdown = &dropdown;
    controls.rankingSlider = &rankingSlider;
    controls.volumeText = &StepRow(
        scene, "Volume", screen, 250, "Volume", [&controls] { controls.VolumeDown(); },
        [&controls] { controls.VolumeUp(); });
    controls.musicText = &StepRow(
        scene, "Music", screen, 100, "Music", [&controls] { controls.PreviousTrack(); },
        [&controls] { controls.NextTrack(); });
    // One action serves both buttons: the ranking type is toggled, so stepping down and up do the
    // same.
    const auto toggle = [&controls] { controls.ToggleRankingType(); };
    controls.rankingText = &StepRow(scene, "Ranking", screen, -50, "Ranking", toggle, toggle);

    PressButton(scene, "QuitButton", screen, {0, -250}, {420, 120}, "QUIT GAME",
                [&mainMenu] { mainMenu.QuitGame(); });
    // PadScreensToSafeArea reaches the screen through this pointer and skips a null one, so it has
    // to run after this build.
    buttons.optionsMenu = &screen;
    screen.SetActive(false);
}

}  // namespace vortello::game
