#pragma once

#include "engine/inspector.h"
#include "progress/catalogue_records.h"

namespace vortello {

// The tuning constants, switches and content tables, read-only, under the names the game uses
// ("Configuration.MAX_SPEED_LEVEL", "Configuration.leaguePrices"). Deployment settings are left
// out: most of them are secrets.
void ListConfigurationFields(engine::FieldList& fields);

// A catalogue record as the inspector shows it: an object of its fields.
engine::FieldValue ShopElementValue(const ShopElementInterface& element);
engine::FieldValue ShopCategoryValue(const ShopCategoryInterface& category);

}  // namespace vortello
