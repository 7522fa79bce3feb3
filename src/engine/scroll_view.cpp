#include "engine/scroll_view.h"

#include "engine/inspector.h"

namespace vortello::engine {

void ScrollView::ListFields(FieldList& fields) {
    fields.Add("content", content);
    fields.Add("horizontalPosition", horizontalPosition);
    fields.Add("verticalPosition", verticalPosition);
}

}  // namespace vortello::engine
