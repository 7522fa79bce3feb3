/*
 * Carries out one parsed command on the open database and turns its outcome into an exit status.
 * Run picks the handler by kind: single-document commands map to one database call, import commits
 * a whole file at once, export gathers collections one by one, and populate streams batches.
 * Handlers write to out_ only after their last chance to fail, so a failed command leaves out_
 * empty and explains itself on err_ through Failed.
 */
#include "cloud_commands.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "collection_names.h"
#include "player_generator.h"
#include "strict_json.h"

namespace vortello::cloudtool {

namespace {

// Writes per transaction: each commit syncs and folds the log into the file, so fewer, larger ones
// are faster (100,000 players with two seasons: 25 s at 8,000 writes, 18 s at 40,000), while two
// batches in memory stay well under 100 MB.
constexpr int kWritesPerBatch = 40'000;

// Keeps references to the options and the database, so both must outlive it; RunCommand builds it
// and runs it within one expression.
class Command {
public:
    Command(const CloudOptions& options, BlockingDatabase& database, std::FILE* out, std::FILE* err)
        : options_(options), database_(database), out_(out), err_(err) {}

    int Run() {
        switch (options_.kind) {
            case CommandKind::Get:
                return Get();
            case CommandKind::Put:
                return Written(database_.Set(options_.path, options_.fields));
            case CommandKind::Merge:
                return Written(database_.Merge(options_.path, options_.fields));
            case CommandKind::Add:
                return Add();
            case CommandKind::Delete:
                return Written(database_.Delete(options_.path));
            case CommandKind::Query:
                return Query();
            case CommandKind::Import:
                return Import();
            case CommandKind::Export:
                return Export();
            case CommandKind::Populate:
                return Populate();
        }
        return kSucceeded;
    }

private:
    int Failed(const std::string& message) const { return Report(err_, kOperationFailed, message); }
    int Print(const DocumentJson& json) const {
        const std::string text = Printed(json) + "\n";
        std::fwrite(text.data(), 1, text.size(), out_);
        return kSucceeded;
    }
    int Written(const Status& status) const { return status ? kSucceeded : Failed(status.Error().reason); }

    int Get() {
        Result<DocumentSnapshot> got = database_.Get(options_.path);
        if (!got) return Failed(got.Error().reason);
        // A missing document is a successful read with `exists` false; the tool makes it a failure
        // here, so a script sees exit status 1 instead of an empty object.
        if (!got.Value().exists)
            return Failed("no document " + Quoted(options_.path.id) + " in " +
                          Quoted(options_.path.collection));
        return Print(FieldsJson(got.Value().document.fields));
    }

    int Add() {
        Result<std::string> added = database_.Add(options_.path.collection, options_.fields);
        if (!added) return Failed(added.Error().reason);
        std::fprintf(out_, "%s\n", added.Value().c_str());
        return kSucceeded;
    }

    int Query() {
        Result<QueryResult> found = database_.Query(options_.query);
        if (!found) return Failed(found.Error().reason);
        DocumentJson list = DocumentJson::array();
        for (const Document& document : found.Value().documents) {
            // One unprintable id fails the whole query. Nothing has been printed by then, so no
            // partial list gets out.
            if (!IsUtf8(document.id)) return NotUtf8(options_.query.collection, document.id);
            // The two name and value pairs in braces become one JSON object, appended as a single
            // list element.
            list.push_back({{"id", document.id}, {"fields", FieldsJson(document.fields)}});
        }
        return Print(list);
    }

    int NotUtf8(const std::string& collection, const std::string& id) const {
        return Failed("the id " + Quoted(id) + " of a document in " + Quoted(collection) +
                      " is not UTF-8 text, which JSON cannot hold");
    }

    int Import() {
        ConditionalWrite write;
        for (const SeedDocument& document : options_.documents)
            write.writes.push_back({DocumentWrite::Kind::Set, document.path, document.fields});
        // Counted before the commit, because the move below gives the list of writes away.
        const std::size_t count = write.writes.size();
        // All documents travel in a single ConditionalWrite, which is what lets the failure
        // message say that nothing was imported.
        Status status = database_.Commit(std::move(write));
        if (!status) return Failed(status.Error().reason + "; nothing was imported");
        std::fprintf(err_, "vortello-cloud: imported %zu documents\n", count);
        return kSucceeded;
    }

    int Export() {
        std::vector<std::string> collections = options_.collections;
        if (collections.empty()) {
            Result<std::vector<std::string>> names = CollectionNames(options_.database);
            if (!names) return Failed(names.Error().reason);
            collections = std::move(names.Value());
        }
        DocumentJson seed = DocumentJson::object();
        for (const std::string& collection : collections) {
            // A name starting with the note prefix would be taken for a note when the file is read
            // back, so the export is refused outright instead of silently leaving the collection
            // out.
            if (collection.starts_with(kSeedNote) || !IsUtf8(collection))
                return Failed("the collection " + Quoted(collection) +
                              " cannot be exported: the seed file's form holds no such name");
            // With no conditions and no sort keys, the query asks for the collection's full
            // contents.
            Result<QueryResult> found = database_.Query({.collection = collection});
            if (!found) return Failed(found.Error().reason);
            // Assigned before the documents are added, so a collection named on the command line
            // that holds none still appears, as {}. A name given twice is built afresh and appears
            // once.
            DocumentJson& members = seed[collection] = DocumentJson::object();
            for (const Document& document : found.Value().documents) {
                if (!IsUtf8(document.id)) return NotUtf8(collection, document.id);
                members[document.id] = FieldsJson(document.fields);
            }
        }
        return Print(seed);
    }

    // Works one batch ahead: while the store writes one batch, the next is generated in memory.
    // `written` counts players whose commit has succeeded, `inFlight` those handed to StartCommit
    // and not yet confirmed. If a player took 4 writes, a batch would be 40,000 / 4 = 10,000
    // players, and 25,000 players would go out as 10,000, 10,000 and 5,000.
    int Populate() {
        const PopulateOptions& populate = options_.populate;
        PlayerGenerator generator(populate.seed, populate.seasons);
        // At least one player per batch, even if one player needed more than kWritesPerBatch
        // writes; with 0 the loop below would never advance.
        const int playersPerBatch = std::max(1, kWritesPerBatch / generator.WritesPerPlayer());
        int written = 0, inFlight = 0;
        // The batch being written lands while the next is made.
        auto landed = [&]() -> Status {
            // Only a successful commit moves inFlight into written. After a failure, written still
            // holds just the earlier batches, which is the number PopulateStopped reports.
            Status status = database_.FinishCommit();
            if (status) written += std::exchange(inFlight, 0);
            return status;
        };
        // Counts players already handed over as well as confirmed ones, so the loop ends once the
        // last batch has started, not once it has landed.
        while (written + inFlight < populate.players) {
            const int count = std::min(playersPerBatch, populate.players - written - inFlight);
            ConditionalWrite batch;
            batch.writes.reserve(static_cast<std::size_t>(count * generator.WritesPerPlayer()));
            for (int i = 0; i < count; ++i) generator.AppendNext(batch.writes);
            // The previous commit must be finished before StartCommit may be called again. On the
            // first turn none is outstanding, and FinishCommit would fail its assert.
            if (inFlight > 0) {
                if (Status status = landed(); !status) return PopulateStopped(written, status.Error());
            }
            database_.StartCommit(std::move(batch));
            inFlight = count;
        }
        // The last batch is still being written when the loop ends. Parsing guarantees at least
        // one player, so there is always a commit to finish here.
        if (Status status = landed(); !status) return PopulateStopped(written, status.Error());
        std::string summary = "wrote " + std::to_string(written) +
                              " players: their \"users\" documents and a score in \"scores0\"";
        // With 0 seasons the sentence stops at "scores0"; with 2 it reads "scores0" to "scores2".
        if (populate.seasons > 0) summary += " to \"scores" + std::to_string(populate.seasons) + "\"";
        std::fprintf(err_, "vortello-cloud: %s\n", summary.c_str());
        return kSucceeded;
    }

    int PopulateStopped(int written, const Failure& failure) const {
        return Failed("populate stopped after " + std::to_string(written) +
                      " players, each written whole: " + failure.reason);
    }

    const CloudOptions& options_;
    BlockingDatabase& database_;
    std::FILE* out_;
    std::FILE* err_;
};

}  // namespace

int RunCommand(const CloudOptions& options, BlockingDatabase& database, std::FILE* out, std::FILE* err) {
    return Command(options, database, out, err).Run();
}

int Report(std::FILE* err, int status, const std::string& message) {
    std::fprintf(err, "vortello-cloud: %s\n", message.c_str());
    return status;
}

// The `replace` handler substitutes bytes that are not UTF-8 where the default would throw. That
// matters because NotUtf8 and Export pass exactly such names here to report them.
std::string Quoted(const std::string& text) {
    return DocumentJson(text).dump(-1, ' ', false, DocumentJson::error_handler_t::replace);
}

}  // namespace vortello::cloudtool
