// A list in a vertical scroll view that makes room for its rows by moving its content's bottom edge
// down: how far it scrolls, and where its positions put the rows.
#include <gtest/gtest.h>

#include "engine/rect_layout.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"

namespace vortello::engine {
namespace {

// A view 600 pixels tall whose content fills it, then reaches `bottomOffset` below it; a row of 200
// hangs from the content's top.
struct List {
    explicit List(float bottomOffset) {
        GameObject& viewObject = scene.CreateObject("View");
        viewObject.AddComponent<RectLayout>().size = {800.0f, 600.0f};
        view = &viewObject.AddComponent<ScrollView>();
        view->vertical = true;
        GameObject& contentObject = scene.CreateObject("Panel", &viewObject);
        content = &contentObject.AddComponent<RectLayout>();
        content->size = {0.0f, 0.0f};
        content->anchorMin = {0.0f, 0.0f};
        content->anchorMax = {1.0f, 1.0f};
        content->SetOffsetMin({0.0f, bottomOffset});
        view->content = &contentObject;
        row = &scene.CreateObject("Row", &contentObject).AddComponent<RectLayout>();
        row->size = {800.0f, 200.0f};
        row->anchorMin = row->anchorMax = {0.5f, 1.0f};
        row->anchoredPosition = {0.0f, -100.0f};
    }
    // How far the row's top sits above the view's top.
    float RowTop() const {
        return row->ScreenRect().yMax() - view->Object().GetComponent<RectLayout>()->ScreenRect().yMax();
    }

    Scene scene;
    ScrollView* view = nullptr;
    RectLayout* content = nullptr;
    RectLayout* row = nullptr;
};

TEST(ScrollViewTest, TheRoomIsWhatTheLowerOffsetAddsAndTheRowsStayAtTheTop) {
    for (const float offset : {0.0f, -600.0f, -1400.0f}) {
        List list(offset);
        EXPECT_FLOAT_EQ(list.view->VerticalRoom(), -offset) << offset;
        EXPECT_FLOAT_EQ(list.RowTop(), 0.0f) << "the view's top, however far the content reaches";
    }
}

TEST(ScrollViewTest, ScrollingMovesTheRowsUpWithinTheEndsAndSetsThePosition) {
    List list(-1400.0f);
    EXPECT_FLOAT_EQ(list.view->verticalPosition, 1.0f);
    list.view->ScrollVerticallyBy(700.0f);
    EXPECT_FLOAT_EQ(list.view->verticalPosition, 0.5f);
    EXPECT_FLOAT_EQ(list.RowTop(), 700.0f);
    list.view->ScrollVerticallyBy(5000.0f);
    EXPECT_FLOAT_EQ(list.view->verticalPosition, 0.0f);
    EXPECT_FLOAT_EQ(list.content->scrollShift.y, 1400.0f);
    list.view->ScrollVerticallyBy(-5000.0f);
    EXPECT_FLOAT_EQ(list.content->scrollShift.y, 0.0f);
    EXPECT_FLOAT_EQ(list.content->scrollShift.x, 0.0f);
}

}  // namespace
}  // namespace vortello::engine
