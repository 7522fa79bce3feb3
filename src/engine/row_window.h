#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/handle.h"

namespace vortello::engine {

class GameObject;
class ScrollView;

// The rows of a long list in a vertical scroll view, made only where the view shows them and a few
// rows beyond each edge: as the list scrolls, the rows that leave that span are filled again for the
// slots coming into it. A list of a million slots so holds a screenful of objects, and showing or
// scrolling it costs the rows on screen, not the slots. Rows hang from the content's top, one `pitch`
// apart. Without a scroll view over the content every slot gets a row. Main loop only.
class RowWindow {
public:
    struct Def {
        GameObject* content = nullptr;  // the scroll view's content, the rows' parent
        int count = 0;
        float firstDepth = 0.0f;  // pixels from the content's top to slot 0's top edge
        float pitch = 0.0f;       // from one slot's top edge to the next one's
        int margin = 4;           // rows made beyond each edge of the view
        // A new row object under `content`, placed and filled next; null when none can be made.
        std::function<GameObject*()> make;
        // Places and fills `row` for `slot`; a row filled before shows another slot's look until then.
        std::function<void(GameObject& row, int slot)> fill;
    };

    RowWindow();
    ~RowWindow();
    // A copy starts closed: each row belongs to one window.
    RowWindow(const RowWindow&) : RowWindow() {}
    RowWindow& operator=(const RowWindow& other) {
        if (this != &other) Close();
        return *this;
    }

    // Forgets the rows of an earlier list (whoever made them destroys them) and fills those now shown.
    void Open(Def def);
    // Forgets the list: nothing more is made or filled.
    void Close();
    // Fills what the view shows now: only rows whose slot changed are filled again.
    void Follow();

    bool IsOpen() const { return def_.count > 0; }
    // The slot `row` shows, or -1.
    int SlotOf(const GameObject& row) const;
    // Every row made, shown or waiting hidden for a slot.
    const std::vector<Handle<GameObject>>& Rows() const { return rows_; }

private:
    struct Range {
        int first = 0;
        int last = -1;  // inclusive; below `first` when nothing is shown
    };
    Range Wanted() const;
    void Listen();

    Def def_;
    std::vector<Handle<GameObject>> rows_;
    std::vector<int> slots_;  // of rows_, -1 for a row waiting hidden
    Handle<ScrollView> view_;
    std::shared_ptr<bool> alive_;
};

}  // namespace vortello::engine
