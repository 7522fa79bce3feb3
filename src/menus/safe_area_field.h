#pragma once

#include <string>
#include <utility>

#include "engine/inspector.h"
#include "platform/screen_area.h"

namespace vortello {

// A safe area in the inspector, read-only: [x, y, width, height].
inline void AddSafeAreaField(engine::FieldList& fields, std::string name, const SafeArea& area) {
    fields.AddReadOnly(std::move(name), [&area] {
        return engine::FieldValue(engine::FieldArray{area.x, area.y, area.width, area.height});
    });
}

}  // namespace vortello
