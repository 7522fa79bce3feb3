/*
 * Sends two mails through the recorder, one online and one offline, and checks that both answers
 * wait for the main loop to be drained.
 */
#include "adapters/recording_mail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/queued_main_loop.h"

namespace vortello {
namespace {

TEST(RecordingMailTest, KeepsWhatIsSentAndFailsWhileTheConnectionIsDown) {
    QueuedMainLoop loop;
    RecordingMail mail(loop);
    std::vector<std::string> answers;
    const auto answer = [&answers](const char* name) {
        return [&answers, name](Status sent) {
            answers.push_back(std::string(name) + ":" + (sent.Ok() ? "sent" : sent.Error().reason));
        };
    };
    const MailServer server{.host = "smtp.example", .port = 587, .account = "a", .password = "p"};

    mail.Send(server, {.from = "a@x", .to = "b@x", .subject = "one", .body = "1"}, answer("one"));
    // Goes offline before the first answer has been delivered. "one" still counts as sent, so the
    // outcome is settled when Send() is called, not when the loop drains.
    mail.SetOnline(false);
    mail.Send(server, {.from = "a@x", .to = "b@x", .subject = "two", .body = "2"}, answer("two"));
    EXPECT_TRUE(answers.empty()) << "answers come in a later frame";
    loop.Drain();

    EXPECT_EQ(answers, (std::vector<std::string>{"one:sent", "two:no connection"}));
    ASSERT_EQ(mail.Sent().size(), 1u);
    EXPECT_EQ(mail.Sent()[0].subject, "one");
    // Attempts() counts both calls, while Sent() holds just the mail that went out.
    EXPECT_EQ(mail.Attempts(), 2);
}

}  // namespace
}  // namespace vortello
