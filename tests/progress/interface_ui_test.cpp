// The list builders' grids and call orders, on a scene of their own, and the number format.
#include "progress/interface_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/button.h"
#include "engine/rect_layout.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"

namespace vortello {
namespace {

// Grouping applies just from 1000 to 999999: 1000000 and the negative numbers come back as plain
// digits. The 1005 case pins the zero padding of the lower group, since 1005 % 1000 is 5 and has
// to be printed as "005".
TEST(ConvertNumberToStringTest, SeparatesThousandsOnlyBetweenOneThousandAndOneMillion) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "0"},           {999, "999"},         {1000, "1 000"},     {1005, "1 005"},
        {12345, "12 345"},  {999999, "999 999"},  {1000000, "1000000"}, {1234567, "1234567"},
        {-5000, "-5000"},   {-1, "-1"},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(InterfaceUI::ConvertNumberToString(number), text) << number;
}

// The template is 300 by 120 at (-700, 40), and the positions expected below follow from that:
// tabs step by 300 - 15 = 285, cards by 300 + 15 = 315 and league rows by 120 + 10 = 130.
class InterfaceUITest : public ::testing::Test {
protected:
    InterfaceUITest() {
        builder = &scene.CreateObject("InterfaceUI").AddComponent<InterfaceUI>(nullptr);
        parent = &Element("Parent", nullptr, {0, 0}, {1800, 700});
        row = &Element("Template", parent, {-700, 40}, {300, 120});
        // A depth other than zero lets the tab test tell that copies keep the template's z.
        row->LocalTransform().localPosition.z = 2.0f;
        row->SetActive(false);
    }

    // Adds a RectLayout to the object, because CallOf and the size arithmetic of the builders read
    // it. The scene owns the object, and the caller gets a reference into the scene.
    engine::GameObject& Element(const std::string& name, engine::GameObject* under, engine::Vector2 at,
                                engine::Vector2 size) {
        engine::GameObject& object = scene.CreateObject(name, under);
        auto& layout = object.AddComponent<engine::RectLayout>();
        layout.anchoredPosition = at;
        layout.size = size;
        return object;
    }

    // The defaulted comparison lets a whole vector be compared at once, so one check covers both
    // the order of the callbacks and the positions. Exact float equality works because the
    // coordinates are whole numbers.
    struct Call {
        int index;
        float x;
        float y;
        bool operator==(const Call&) const = default;
    };
    static Call CallOf(engine::GameObject& copy, int index) {
        const auto& at = copy.GetComponent<engine::RectLayout>()->anchoredPosition;
        return {index, at.x, at.y};
    }

    // The pointers below lead into this scene and are valid only as long as it lives.
    engine::Scene scene;
    InterfaceUI* builder = nullptr;
    engine::GameObject* parent = nullptr;
    engine::GameObject* row = nullptr;
};

TEST_F(InterfaceUITest, TabsOverlapByTheSpacingFromTheLastToTheFirstAndLengthenTheirRow) {
    // Tab i lands at -700 + 285 * (i + 1), so the slot of the template itself stays free: index 0
    // is at -700 + 285 and index 3 at -700 + 1140.
    std::vector<Call> calls;
    std::vector<engine::Vector3> last;
    builder->CreateTextMenuElementsUI(
        *row, *parent, 4, 15,
        [&](engine::GameObject& copy, int index, int subIndex, int sezonIndex) {
            EXPECT_EQ(subIndex, -1);
            EXPECT_EQ(sezonIndex, 0);
            EXPECT_EQ(copy.Parent(), parent);
            EXPECT_EQ(copy.LocalTransform().localPosition.z, 2.0f);
            calls.push_back(CallOf(copy, index));
        },
        [&](engine::Vector3 position) { last.push_back(position); });

    const std::vector<Call> expected = {{3, -700 + 1140, 40}, {2, -700 + 855, 40}, {1, -700 + 570, 40},
                                        {0, -700 + 285, 40}};
    EXPECT_EQ(calls, expected);
    // The second callback comes once, with the position of index 3, the tab furthest to the right.
    EXPECT_EQ(last, (std::vector<engine::Vector3>{{-700 + 1140, 40, 2}}));
    EXPECT_EQ(parent->GetComponent<engine::RectLayout>()->leftOffset, -3560.0f);
    EXPECT_EQ(row->GetComponent<engine::RectLayout>()->anchoredPosition, (engine::Vector2{-700, 40}));
    EXPECT_FALSE(row->ActiveSelf()) << "the template is never shown";
}

TEST_F(InterfaceUITest, CardsArriveFromTheLastIndexWithTheEmptyElementInTheSlotOfTheFourthFromTheEnd) {
    struct Case {
        int elements;
        bool showEmpty;
        std::vector<int> indices;  // callback order; each lands at slot == its position from the end
        int emptySlot;             // -1: none
    };
    // Indices 33 down to 0 without 30: with 34 elements the empty one takes the place of card 34 -
    // 4 = 30.
    std::vector<int> thirtyFour;
    for (int i = 33; i >= 0; --i)
        if (i != 30) thirtyFour.push_back(i);
    const std::vector<Case> cases = {
        {3, false, {2, 1, 0}, -1},
        {1, false, {0}, -1},
        {1, true, {}, -1},
        {34, true, thirtyFour, 30},
        {0, false, {}, -1},
    };
    // It hangs under parent and not under cards, so the original is not counted among the children
    // checked at the end of the loop.
    engine::GameObject& empty = Element("Gap", parent, {-700, 40}, {300, 120});
    for (const Case& c : cases) {
        // A parent of its own for every case keeps the copies of earlier cases out of the child
        // count.
        engine::GameObject& cards = Element("Cards", parent, {0, 0}, {1800, 700});
        std::vector<Call> calls;
        std::vector<Call> gaps;
        builder->CreateElementsUIShop(
            {.templateObject = *row,
             .parentObject = cards,
             .numberOfElements = c.elements,
             .freeSpace = 15,
             .callback =
                 [&](engine::GameObject& copy, int index, int subIndex, int sezonIndex) {
                     EXPECT_EQ(subIndex, 2);
                     EXPECT_EQ(sezonIndex, 1);
                     calls.push_back(CallOf(copy, index));
                 },
             .callbackEmpty = [&](engine::GameObject& copy, int index, int, int) { gaps.push_back(CallOf(copy, index)); },
             .showEmptyElement = c.showEmpty,
             .emptyObject = &empty,
             .subIndex = 2,
             .sezonIndex = 1});

        std::vector<Call> expected;
        // The slot equals the index although the calls come from the last one down: index 2 is at
        // -700 + 630 = -70 and index 0 at -700.
        for (int index : c.indices) expected.push_back({index, -700.0f + 315.0f * static_cast<float>(index), 40});
        EXPECT_EQ(calls, expected) << c.elements << " elements";
        const std::vector<Call> expectedGaps =
            c.emptySlot < 0 ? std::vector<Call>{}
                            : std::vector<Call>{{c.elements - 4, -700.0f + 315.0f * static_cast<float>(c.emptySlot), 40}};
        EXPECT_EQ(gaps, expectedGaps) << c.elements << " elements";
        // A copy made without a callback, or a callback without a copy under cards, breaks this
        // sum.
        EXPECT_EQ(cards.Children().size(), calls.size() + gaps.size());
    }
}

// Here the step is vertical and y falls as the index grows: index 2 is at 40 - 2 * 130 = -220. The
// calls again begin with the last index, and x stays that of the template.
TEST_F(InterfaceUITest, LeagueRowsGoDownByHeightAndSpacing) {
    std::vector<Call> calls;
    builder->CreateElementsUI(
        {.templateObject = *row,
         .parentObject = *parent,
         .numberOfElements = 3,
         .freeSpace = 10,
         .callback = [&](engine::GameObject& copy, int index, int, int) { calls.push_back(CallOf(copy, index)); }});
    const std::vector<Call> expected = {{2, -700, 40 - 260}, {1, -700, 40 - 130}, {0, -700, 40}};
    EXPECT_EQ(calls, expected);
}

TEST_F(InterfaceUITest, ASubPanelStaysHiddenUntilItsButtonIsPressedAndItsRowScrollsToTheStart) {
    engine::GameObject& view = Element("View", nullptr, {0, 0}, {800, 400});
    auto& scroll = view.AddComponent<engine::ScrollView>();
    scroll.content = &view;
    view.GetComponent<engine::RectLayout>()->leftOffset = -600;
    // Starting at the far end makes the 0 expected below a change that the builder has made.
    scroll.SetHorizontalPosition(1.0f);
    engine::GameObject& tab = Element("Tab", nullptr, {0, 300}, {200, 80});
    auto& button = tab.AddComponent<engine::Button>();

    engine::GameObject* filled = nullptr;
    builder->CreateSubElementsUI(*row, view, [&](engine::GameObject& copy, int index, int subIndex, int) {
        EXPECT_EQ(index, 7);
        EXPECT_EQ(subIndex, -1);
        filled = &copy;
    }, 7, button);
    // An assertion that ends the test, because the pointer is dereferenced right after it.
    ASSERT_NE(filled, nullptr);
    EXPECT_FALSE(filled->ActiveSelf());
    EXPECT_EQ(scroll.horizontalPosition, 0.0f);
    button.Press();
    EXPECT_TRUE(filled->ActiveSelf());
}

}  // namespace
}  // namespace vortello
