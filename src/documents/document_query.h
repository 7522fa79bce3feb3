#pragma once

#include <string>
#include <vector>

#include "documents/document.h"

namespace vortello {

// A field that must hold exactly this value, of this type.
struct FieldEquals {
    std::string field;
    DocumentValue value;
};

enum class SortDirection { Ascending, Descending };

struct SortKey {
    std::string field;
    SortDirection direction = SortDirection::Ascending;
};

// The documents of one collection that meet every condition, in the order of the sort keys (the
// first key decides, the next breaks its ties, and so on; full ties go by document id). Conditions
// and order look at the stored values: a stored number beyond 32 bits matches no 32-bit value.
// Across types the order is: field missing, boolean, number, timestamp, text.
struct DocumentQuery {
    std::string collection;
    std::vector<FieldEquals> conditions = {};
    std::vector<SortKey> order = {};
    // The fields each document found is read with, where it has them (conditions and order still
    // look at every field); empty: all of them.
    std::vector<std::string> fields = {};
};

}  // namespace vortello
