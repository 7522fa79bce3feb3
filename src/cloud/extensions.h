#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace vortello {

struct Extensions {
    // Whether the list holds the value; texts compare byte for byte.
    static bool find(const std::vector<std::string>& list, const std::string& value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    }
};

}  // namespace vortello
