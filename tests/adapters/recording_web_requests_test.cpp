/*
 * Drives the web request recorder, whose answers are scripted ahead and delivered through a
 * QueuedMainLoop. Scripted entries are used up one per request, in order; a held request gets no
 * answer until CompleteHeld() supplies one, and that answer too waits for a drain. The second test
 * checks what is recorded about each request.
 */
#include "adapters/recording_web_requests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "adapters/queued_main_loop.h"

namespace vortello {
namespace {

using namespace std::chrono_literals;

// What each request got, in the order answers arrived: "200", "Offline", ...
struct Answers {
    // The completion keeps a pointer to this object, so the object must stay in place until the
    // last completion has run. A failure is noted by its reason, not its kind: "a:down".
    WebRequests::Completion Named(const std::string& name) {
        return [this, name](Result<int> result) {
            got.push_back(name + ":" + (result.Ok() ? std::to_string(result.Value()) : result.Error().reason));
        };
    }
    std::vector<std::string> got;
};

TEST(RecordingWebRequestsTest, AnswersAsScriptedOnlyInALaterFrame) {
    QueuedMainLoop loop;
    RecordingWebRequests requests(loop);
    Answers answers;
    requests.AnswerNext(Fail(FailureKind::Offline, "down"));
    requests.HoldNext();
    requests.AnswerNext(204);

    // The script pairs off in call order: "a" gets the failure, "b" is held, "c" gets 204, and "d"
    // finds the script used up and gets the default 200.
    requests.Head("https://probe.example/", 5s, answers.Named("a"));
    requests.PostForm("https://relay.example/rewards/t", {{"title", "x"}}, answers.Named("b"));
    requests.Head("https://probe.example/", 5s, answers.Named("c"));
    requests.Head("https://probe.example/", 5s, answers.Named("d"));
    EXPECT_TRUE(answers.got.empty());

    loop.Drain();
    EXPECT_EQ(answers.got, (std::vector<std::string>{"a:down", "c:204", "d:200"}));
    ASSERT_EQ(requests.HeldCount(), 1u);
    EXPECT_TRUE(requests.CompleteHeld(Fail(FailureKind::Refused, "HTTP status 500")));
    // Nothing is held any more, so this call reports false and must not queue a second answer for
    // "b".
    EXPECT_FALSE(requests.CompleteHeld(200));
    EXPECT_EQ(answers.got.size(), 3u);
    loop.Drain();
    EXPECT_EQ(answers.got.back(), "b:HTTP status 500");

    requests.AnswerAll(Fail(FailureKind::Offline, "no network"));
    requests.Head("https://probe.example/", 5s, answers.Named("e"));
    loop.Drain();
    EXPECT_EQ(answers.got.back(), "e:no network");
}

TEST(RecordingWebRequestsTest, RecordsEveryRequestAsSent) {
    QueuedMainLoop loop;
    RecordingWebRequests requests(loop);
    const WebForm form{{"recipientId", "p1"}, {"title", "Hi"}, {"message", "a & b"}};
    // A null completion is accepted: the request is still recorded and draining does not fail.
    requests.PostForm("https://relay.example/rewards/token", form, nullptr);
    requests.Head("https://probe.example/", 5s, nullptr);
    loop.Drain();

    const std::vector<RecordedWebRequest> expected{
        {"POST", "https://relay.example/rewards/token", form, WebRequests::kDefaultTimeout},
        {"HEAD", "https://probe.example/", {}, 5s},
    };
    EXPECT_EQ(requests.TakeRequests(), expected);
    EXPECT_TRUE(requests.Requests().empty());
}

}  // namespace
}  // namespace vortello
