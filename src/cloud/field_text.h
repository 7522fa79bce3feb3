#pragma once

#include <string>

#include "documents/document.h"

namespace vortello {

// A field as the record text carries it: texts as they are, numbers in decimal, flags as "True" or
// "False", times as the game's date text; a missing field is "".
std::string TextOf(const Document& document, const std::string& field);

}  // namespace vortello
