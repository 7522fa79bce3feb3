// libFuzzer entry for the save reader: the record string split, Base64, the cipher and the plain
// save parser with its daily resets, plus the merge. Inputs start with a mode byte:
//   'R' the rest is a whole record string, read as the cloud would hand it over;
//   anything else: the rest is a plain save string, encrypted here so the parser sees it (random
//   bytes almost never get through AES padding).
// A save that was applied must survive being written and read again, and writing it a second
// time must give the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "adapters/memory_settings.h"
#include "game/test_adapters.h"
#include "platform/date_text.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/save_cipher.h"

namespace {

using namespace vortello;

// The test adapter set, keeping no log: a long run would otherwise hold every line it wrote.
struct World {
    game::TestAdapters adapters{{.startTime = MakeLocalTime(2026, 6, 1, 12, 0, 0), .keepLog = false},
                                std::make_unique<MemorySettings>()};
    Services& services = adapters.Service();
    Crypto& crypto = *services.crypto;
};

std::string Wrap(const std::string& save) {
    return "doc{?}and{?}ios{?}fb{?}" + save + "{?}apple{?}ref";
}

// The reader drops a leading UTF-8 byte-order mark, which some writers put before the text.
std::string WithoutByteOrderMark(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return std::string(text);
}

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "save_reader_fuzzer: %s\n%s\n", what, text.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    if (size == 0) return 0;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string key = Configuration::SaveEncryptionKey();

    std::string record;
    if (data[0] == 'R') {
        record = std::string(body);
        // The cipher alone, over whatever position 4 would be.
        (void)DecryptSaveText(world.crypto, key, body, Configuration::Deployment().SAVE_IV_BYTE);
    } else {
        auto cipher = EncryptSaveText(world.crypto, key, body, Configuration::Deployment().SAVE_IV_BYTE);
        if (!cipher) Fail("a plain text could not be encrypted", std::string(body));
        if (DecryptSaveText(world.crypto, key, *cipher, Configuration::Deployment().SAVE_IV_BYTE) != WithoutByteOrderMark(body))
            Fail("the cipher did not give the text back", std::string(body));
        record = Wrap(*cipher);
    }

    CloudVariables live(&world.services);
    live.ConvertStringToClass(record);
    if (!live.isUserReady) Fail("a processed record left the progress not ready", record);
    live.MergeSave(record);

    CloudVariables first(&world.services, CloudVariables::TemporaryRecord{});
    if (first.ReadRecordString(record) != CloudVariables::ReadResult::Applied) return 0;

    const std::string written = first.ConvertClassToString();
    CloudVariables second(&world.services, CloudVariables::TemporaryRecord{});
    if (second.ReadRecordString(Wrap(written)) != CloudVariables::ReadResult::Applied)
        Fail("a save written from an applied save was rejected", first.BuildPlainSaveString());
    // The reader's normalisations settle after one round; from then on writing is stable.
    const std::string again = second.BuildPlainSaveString();
    CloudVariables third(&world.services, CloudVariables::TemporaryRecord{});
    if (third.ReadRecordString(Wrap(second.ConvertClassToString())) != CloudVariables::ReadResult::Applied)
        Fail("a rewritten save was rejected", again);
    if (third.BuildPlainSaveString() != again) Fail("writing a read save changed it", again);
    return 0;
}
