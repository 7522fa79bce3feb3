#include "engine/scroll_view.h"

#include "engine/copy_map.h"
#include "engine/inspector.h"

namespace vortello::engine {

void ScrollView::ListFields(FieldList& fields) {
    fields.Add("content", content);
    fields.Add("horizontalPosition", horizontalPosition);
    fields.Add("verticalPosition", verticalPosition);
}

void ScrollView::RemapReferences(const CopyMap& map) { map.Remap(content); }

}  // namespace vortello::engine
