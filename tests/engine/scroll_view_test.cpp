// A column of rows in a scroll view: how far it may scroll, and where its positions put the rows.
#include <gtest/gtest.h>

#include "engine/rect_layout.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"

namespace vortello::engine {
namespace {

// A view 600 pixels tall over `rows` rows of 200, the first at the view's top.
struct Column {
    explicit Column(int rows, float bottomOffset) {
        GameObject& viewObject = scene.CreateObject("View");
        viewObject.AddComponent<RectLayout>().size = {800.0f, 600.0f};
        view = &viewObject.AddComponent<ScrollView>();
        GameObject& content = scene.CreateObject("Panel", &viewObject);
        auto& layout = content.AddComponent<RectLayout>();
        layout.size = {800.0f, 600.0f};
        layout.bottomOffset = bottomOffset;
        view->content = &content;
        for (int i = 0; i < rows; ++i) {
            auto& row = scene.CreateObject("Row", &content).AddComponent<RectLayout>();
            row.size = {800.0f, 200.0f};
            row.anchoredPosition = {0.0f, 200.0f - 200.0f * static_cast<float>(i)};
        }
        shift = &layout.scrollShift;
    }

    Scene scene;
    ScrollView* view = nullptr;
    const Vector2* shift = nullptr;
};

TEST(ScrollViewTest, AColumnScrollsNoFurtherThanItsLastRowNorPastItsBottomOffset) {
    struct Case {
        int rows;
        float bottomOffset;
        float room;
    };
    for (const Case& c : {Case{10, -5000.0f, 1400.0f},  // the rows end first
                          Case{10, -600.0f, 600.0f},    // the offset ends first
                          Case{3, -1000.0f, 0.0f},      // the rows fit the view
                          Case{10, 0.0f, 0.0f}}) {      // no offset: a row of its own
        Column column(c.rows, c.bottomOffset);
        EXPECT_FLOAT_EQ(column.view->ColumnRoom(), c.room) << c.rows << " " << c.bottomOffset;
    }
}

TEST(ScrollViewTest, PositionsMoveTheColumnFromItsTopToItsEnd) {
    Column column(10, -5000.0f);
    EXPECT_FLOAT_EQ(column.view->verticalPosition, 1.0f);
    column.view->SetColumnPosition(0.0f);
    EXPECT_FLOAT_EQ(column.shift->y, 1400.0f);
    column.view->ScrollColumnBy(-700.0f);
    EXPECT_FLOAT_EQ(column.view->verticalPosition, 0.5f);
    EXPECT_FLOAT_EQ(column.shift->y, 700.0f);
    column.view->ScrollColumnBy(-5000.0f);
    EXPECT_FLOAT_EQ(column.shift->y, 0.0f);
    EXPECT_FLOAT_EQ(column.shift->x, 0.0f);
}

}  // namespace
}  // namespace vortello::engine
