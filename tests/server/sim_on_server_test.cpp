/*
 * Runs the simulator binary as a child process and judges it by its exit status and the text it
 * leaves in an output file. One test starts a real server on a fresh database and launches the
 * simulator twice against it with one data folder, so identity kept between launches can be
 * compared. The other starts no server and expects the address to be refused.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "adapters/temporary_folder.h"
#include "server/postgres_cluster.h"
#include "server/postgres_store_fixture.h"
#include "server/server_process.h"

namespace vortello {
namespace {

using testing::RandomText;

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The simulator on the shared server: its `cloud` commands act as the operator on the server's store,
// and the game signs in with a device credential that the data folder keeps from run to run.
TEST(SimulatorOnServer, CloudCommandsUseTheOperatorKeyAndTheDeviceKeepsItsPlayer) {
    const std::string operatorKey = RandomText(16);
    testing::ServerProcess server({{"VORTELLO_DATABASE", testing::SharedCluster().CreateDatabase("sim_on_server")},
                                   {"VORTELLO_OPERATOR_KEY", operatorKey},
                                   {"VORTELLO_IDENTITY_KEY", RandomText(32)},
                                   {"VORTELLO_DATABASE_CONNECTIONS", "2"}});
    TemporaryFolder folder("vortello-sim-server");
    const auto script = folder.Path() / "run.vsim";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before any run reads it.
    std::ofstream(script) << "cloud put users/op1 {\"user\": \"Opal\", \"save\": \"X\"}\n"
                             "cloud get users/op1\nwait 1\nlog\n";
    std::filesystem::create_directory(folder.Path() / "data");
    // The key reaches the simulator through the inherited environment, since the argument list
    // below does not carry it.
    ASSERT_EQ(setenv("VORTELLO_OPERATOR_KEY", operatorKey.c_str(), 1), 0);
    const std::regex signedIn("Cloud: signed in to the server as player ([0-9a-f]+)");
    std::string firstPlayer;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const auto output = folder.Path() / ("run" + std::to_string(run) + ".out");
        const int status = testing::RunProgram({VORTELLO_SIM_BINARY, "--data", (folder.Path() / "data").string(), "--now",
                                                "2026-06-01 10:00:00", "--server", server.Address(), "--script",
                                                script.string()},
                                               output);
        const std::string text = ReadText(output);
        EXPECT_EQ(status, 0) << text;
        // Keys come back sorted and without spaces, unlike the text in the script, so an echo of
        // the put line could not satisfy this match.
        EXPECT_NE(text.find("cloud get users/op1 = {\"save\":\"X\",\"user\":\"Opal\"}"), std::string::npos) << text;
        std::smatch player;
        ASSERT_TRUE(std::regex_search(text, player, signedIn)) << text;
        // Copied into a string because the match points into `text`, which ends with each pass.
        // Run 0 then compares equal to itself; run 1 is the real check.
        if (run == 0) firstPlayer = player[1];
        EXPECT_EQ(player[1], firstPlayer) << "a later launch on the same data folder is the same device";
        EXPECT_EQ(text.find(operatorKey), std::string::npos) << "the key is never printed";
    }
    unsetenv("VORTELLO_OPERATOR_KEY");
    EXPECT_NE(server.Output().find("caller=\"operator\""), std::string::npos);
}

TEST(SimulatorOnServer, AnAddressThatIsNoServerAddressIsAUsageError) {
    TemporaryFolder folder("vortello-sim-server");
    const auto output = folder.Path() / "run.out";
    const int status = testing::RunProgram(
        {VORTELLO_SIM_BINARY, "--server", "http://cloud.example.org", "--autopilot", "--flights", "1"}, output);
    // Status 2 sets the usage error apart from the 0 of a good run, and the message must name the
    // setting.
    EXPECT_EQ(status, 2);
    EXPECT_NE(ReadText(output).find("CLOUD_SERVER_ADDRESS"), std::string::npos) << ReadText(output);
}

}  // namespace
}  // namespace vortello
