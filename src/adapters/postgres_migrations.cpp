#include "adapters/postgres_migrations.h"

#include <pqxx/pqxx>
#include <set>

namespace vortello {

namespace {

// The lock's two keys: ours, and the schema's (pg_advisory_xact_lock(int, int) never meets the
// one-key locks the store takes on documents).
constexpr int kLockClass = 0x566f72;  // "Vor"
constexpr int kSchemaLock = 1;

// Collection and id are bytea, so any bytes (NUL included) are kept and compared as they are. The
// indexes serve the game's look-ups of records by each id and of a player's presents and scores.
constexpr const char* kDocuments = R"(
CREATE TABLE documents (
    collection bytea NOT NULL,
    id bytea NOT NULL,
    body jsonb NOT NULL,
    PRIMARY KEY (collection, id)
);
CREATE INDEX documents_android ON documents (collection, (body -> 'android'));
CREATE INDEX documents_ios ON documents (collection, (body -> 'ios'));
CREATE INDEX documents_facebook ON documents (collection, (body -> 'facebook'));
CREATE INDEX documents_apple ON documents (collection, (body -> 'appleId'));
CREATE INDEX documents_user ON documents (collection, (body -> 'user'), (body -> 'used'));
)";

}  // namespace

const std::vector<PostgresMigration>& PostgresMigrations() {
    static const std::vector<PostgresMigration> migrations{
        {1, "documents", kDocuments},
    };
    return migrations;
}

Status ApplyPostgresMigrations(const std::string& connection, Log& log) {
    try {
        pqxx::connection db{connection};
        pqxx::work work{db};
        work.exec_params("SELECT pg_advisory_xact_lock($1, $2)", kLockClass, kSchemaLock);
        work.exec(
            "CREATE TABLE IF NOT EXISTS schema_migrations (version integer PRIMARY KEY, name text NOT NULL, "
            "applied_at timestamptz NOT NULL DEFAULT now())");
        std::set<int> applied;
        for (const pqxx::row& row : work.exec("SELECT version FROM schema_migrations")) {
            applied.insert(row[0].as<int>());
        }
        for (const PostgresMigration& migration : PostgresMigrations()) {
            if (applied.count(migration.version) != 0) continue;
            work.exec(migration.sql);
            work.exec_params("INSERT INTO schema_migrations (version, name) VALUES ($1, $2)", migration.version,
                             migration.name);
            log.Info("PostgresStore: applied schema step " + std::to_string(migration.version) + " (" +
                     migration.name + ")");
        }
        work.commit();
        return Done{};
    } catch (const pqxx::broken_connection& e) {
        return Fail(FailureKind::Offline, std::string("cannot reach the database: ") + e.what());
    } catch (const std::exception& e) {
        return Fail(FailureKind::Corrupt, std::string("cannot bring the schema up to date: ") + e.what());
    }
}

}  // namespace vortello
