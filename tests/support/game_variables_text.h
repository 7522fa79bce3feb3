#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vortello::testing {

// The save part of a game-variables record in the seed's shape (three seasons, the first the
// all-time ranking), with a different value in every integer field so that a field read from the
// wrong position shows.
inline std::vector<std::string> GameVariablesFields() {
    return {"World,Winter Cup,Spring Cup",
            "1.1.2020,1.12.2026,1.3.2027",
            "31.12.2099,28.2.2027,31.5.2027",
            "3",
            "1",
            "p,p,e",
            "300,200,100,250.5,150,50",
            "11",
            "12",
            "https://game.example/",
            "https://shop.example/",
            "https://fans.example/",
            "13",
            "14",
            "-15",
            "16",
            "CODE8",
            "-1000 -750 -500 10000 9000 8000 6000 4000 2000 1000,-1500 -1000,",
            "19"};
}

inline std::vector<std::string> WithField(std::vector<std::string> fields, std::size_t field,
                                          std::string value) {
    fields[field] = std::move(value);
    return fields;
}

inline std::string JoinFields(const std::vector<std::string>& fields) {
    std::string save;
    for (std::size_t i = 0; i < fields.size(); ++i) save += (i ? "|" : "") + fields[i];
    return save;
}

// The record text the cloud makes of a document: seven parts, the variables in part 4.
inline std::string GameVariablesRecordText(const std::vector<std::string>& fields) {
    return "doc{?}VortelloGameVars{?}{?}{?}" + JoinFields(fields) + "{?}{?}";
}

}  // namespace vortello::testing
