#pragma once

#include <string_view>

#include "engine/field_table.h"
#include "platform/screen_area.h"

namespace vortello {

// A safe area in the inspector, read-only: [x, y, width, height].
inline void AddSafeAreaField(engine::FieldTable& fields, std::string_view name, const SafeArea& area) {
    fields.AddReadOnly(name, [&area] {
        return engine::FieldValue(engine::FieldArray{area.x, area.y, area.width, area.height});
    });
}

}  // namespace vortello
