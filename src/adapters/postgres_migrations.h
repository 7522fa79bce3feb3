#pragma once

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/result.h"

namespace vortello {

// One step of the server store's schema. Versions only grow; a step once shipped is never edited,
// a change is a new step.
struct PostgresMigration {
    int version;
    const char* name;
    const char* sql;
};

const std::vector<PostgresMigration>& PostgresMigrations();

// Applies the steps the database has not had yet, each with its version recorded in the same
// transaction, under a lock that a second server starting on the same database waits for: it then
// finds the steps applied and applies nothing. Blocking: for start-up and tools, never from a frame.
// `connection` is a libpq connection string.
Status ApplyPostgresMigrations(const std::string& connection, Log& log);

}  // namespace vortello
