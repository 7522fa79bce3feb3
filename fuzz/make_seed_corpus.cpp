// Writes the seed corpus of save_reader_fuzzer: valid saves of several shapes, as plain save strings
// (mode byte 'P') and as whole encrypted record strings (mode byte 'R').
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/fixed_clock.h"
#include "adapters/memory_settings.h"
#include "adapters/openssl_crypto.h"
#include "platform/date_text.h"
#include "platform/log.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"

using namespace vortello;

namespace {

class DiscardLog : public Log {
public:
    void Write(LogLevel, std::string_view) override {}
};

// Keeps the first `count` fields of a save, so 18 gives 18 fields joined by 17 bars with none
// trailing. A count above the number of fields returns them all.
std::string FirstFields(const std::string& plain, int count) {
    auto fields = SplitText(plain, SAVE_SEPARATOR, CLOUD_FIELDS_COUNT);
    std::string out;
    for (int i = 0; i < count && i < static_cast<int>(fields.size()); ++i) {
        if (i > 0) out += '|';
        out += fields[static_cast<std::size_t>(i)];
    }
    return out;
}

// Binary mode keeps the bytes as given on every platform. The folder must exist already, since
// ofstream creates files but not folders.
void Write(const std::string& directory, const std::string& name, const std::string& content) {
    std::ofstream(directory + "/" + name, std::ios::binary) << content;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seed_corpus DIRECTORY\n");
        return 2;
    }
    const std::string directory = argv[1];
    // The clock stands still, and the streak date set below falls on the calendar day before it.
    FixedClock clock(MakeLocalTime(2026, 5, 31, 21, 30, 0));
    DiscardLog log;
    MemorySettings settings;
    OpenSslCrypto crypto;
    // Services holds plain pointers to the locals above. They are declared first, so they outlive
    // both CloudVariables objects.
    Services services;
    services.clock = &clock;
    services.log = &log;
    services.settings = &settings;
    services.crypto = &crypto;

    CloudVariables fresh(&services);
    CloudVariables played(&services);
    played.coins = 15230;
    played.gems = 412;
    played.livesCount = 3;
    played.wallSpeedCount = 2;
    played.planeNumber = 2;
    played.shopList[0].elements[2].itemStatus = ItemStatus::BOUGHT;
    // Fills the list at its present length first; the two single entries must come after, or this
    // would overwrite them.
    played.rewardsStatus.assign(played.rewardsStatus.size(), RewardStatus::TO_CATCH);
    played.rewardsStatus[0] = RewardStatus::CAUGHT;
    played.rewardsStatus[10] = RewardStatus::RECEIVED;
    played.missionsProgress[3] = 80;
    played.dailyCoins = 80;
    played.streakDays = 4;
    played.streakSaveDate = MakeLocalTime(2026, 5, 30, 9, 0, 0);
    played.streakRewardsStatus[0] = RewardStatus::RECEIVED;
    played.refferalCode = "K3X9QZ";
    played.wallsOverall = 480;
    played.vipCounter = 1;
    played.starterBonus = 1;

    const std::string full = played.BuildPlainSaveString();
    Write(directory, "plain_new_player", "P" + fresh.BuildPlainSaveString());
    Write(directory, "plain_full", "P" + full);
    // Each count gives a save cut off after that many fields, so 18 writes plain_18_fields.
    for (int count : {18, 21, 31, 33, 47}) Write(directory, "plain_" + std::to_string(count) + "_fields", "P" + FirstFields(full, count));
    // Split at {?}, this gives seven parts: two ids, two empty ones, the encrypted save at index
    // 4, and two more empty ones.
    const std::string record = "d8Fj2{?}g1234{?}{?}{?}" + played.ConvertClassToString() + "{?}{?}";
    Write(directory, "record_seven_parts", "R" + record);
    // Dropping the last three characters removes one {?}, which leaves six parts with the save
    // still at index 4.
    Write(directory, "record_six_parts", "R" + record.substr(0, record.size() - 3));
    return 0;
}
