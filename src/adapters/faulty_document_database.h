#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/document_database.h"
#include "platform/main_loop.h"
#include "platform/result.h"

namespace vortello {

// Puts faults in front of any document database, for tests and the simulator: fail or cancel the
// next operations (on all collections or one), answer K frames late, or take the connection down.
// A failed or cancelled operation never reaches the database behind, so it changes nothing; its
// answer still comes on the main loop in a later frame. Main thread only, like the database.
class FaultyDocumentDatabase : public DocumentDatabase {
public:
    FaultyDocumentDatabase(DocumentDatabase& inner, MainLoop& mainLoop)
        : inner_(inner), mainLoop_(mainLoop) {}

    // The next `count` operations touching `collection` (any, when nullopt) fail with `kind`.
    void FailNext(int count, FailureKind kind, std::optional<std::string> collection = std::nullopt);
    void CancelNext(int count, std::optional<std::string> collection = std::nullopt) {
        FailNext(count, FailureKind::Cancelled, std::move(collection));
    }
    // Every answer from now on comes `frames` frames after it would have (0: on time).
    void DelayCompletions(int frames) { delayFrames_ = frames; }
    // Another writer's step, run on the database behind just before the next conditional write
    // touching `collection` (any, when nullopt) goes on to it: a change landing between what a game
    // read and what it writes. The database takes operations in the order they are issued.
    void InterleaveBeforeNextCommit(std::function<void(DocumentDatabase&)> step,
                                    std::optional<std::string> collection = std::nullopt);
    // While down, every operation fails Offline.
    void TakeDown() { down_ = true; }
    void BringUp() { down_ = false; }

    void Get(DocumentPath path, GetDone done) override;
    void Set(DocumentPath path, DocumentFields fields, WriteDone done) override;
    void Merge(DocumentPath path, DocumentFields fields, WriteDone done) override;
    void Add(std::string collection, DocumentFields fields, AddDone done) override;
    void Delete(DocumentPath path, WriteDone done) override;
    void Query(DocumentQuery query, QueryDone done) override;
    void Stream(DocumentQuery query, std::shared_ptr<DocumentSink> sink, WriteDone done) override;
    void Commit(ConditionalWrite write, WriteDone done) override;

private:
    struct Interleaved {
        std::function<void(DocumentDatabase&)> step;
        std::optional<std::string> collection;
    };
    struct Fault {
        int remaining;
        FailureKind kind;
        std::optional<std::string> collection;
    };

    // The failure this operation gets, taking it from the faults set up; nullopt when it goes through.
    std::optional<Failure> TakeFault(const std::vector<std::string>& collections);
    template <class Answer, class Done>
    Done Delayed(Done done);
    template <class Done>
    bool Refuse(const std::vector<std::string>& collections, Done& done);

    DocumentDatabase& inner_;
    MainLoop& mainLoop_;
    std::deque<Fault> faults_;
    std::deque<Interleaved> interleaved_;
    int delayFrames_ = 0;
    bool down_ = false;
};

}  // namespace vortello
