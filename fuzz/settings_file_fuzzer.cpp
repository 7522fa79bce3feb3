// libFuzzer entry for the local settings file reader. Each input becomes the whole settings file and
// is read through FileSettings, as at start-up. A rejected file must stay as it was, with a byte-exact
// copy beside it; an accepted one must come back unchanged from being saved and read again.
// The files live in a folder of this process in /dev/shm when there is one: saving syncs to disk,
// which on a real disk would slow every input down to the disk's pace.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "adapters/capturing_log.h"
#include "adapters/file_settings.h"

namespace {

using namespace vortello;
namespace fs = std::filesystem;

struct ScratchFolder {
    fs::path path;

    ScratchFolder() {
        std::error_code error;
        const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        path = base / ("vortello-settings-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code error;
        fs::remove_all(path, error);
    }
};

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "settings_file_fuzzer: %s\n%s\n", what, text.c_str());
    std::abort();
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ScratchFolder folder;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const fs::path file = folder.path / "settings.json";
    fs::path copy = file;
    copy += ".corrupt";
    std::error_code ignored;
    fs::remove(copy, ignored);
    WriteBytes(file, input);

    CapturingLog loadLog;
    FileSettings loaded(file, loadLog);
    if (!loadLog.Lines().empty()) {
        if (ReadBytes(file) != input) Fail("a rejected settings file was changed", input);
        if (ReadBytes(copy) != input) Fail("the copy of a rejected settings file differs from it", input);
        return 0;
    }

    if (!loaded.Save()) Fail("an accepted settings file could not be saved", input);
    const std::string saved = ReadBytes(file);
    CapturingLog rereadLog;
    FileSettings reread(file, rereadLog);
    if (!rereadLog.Lines().empty()) Fail("a saved settings file was rejected", saved);
    if (!reread.Save()) Fail("a saved settings file could not be saved again", saved);
    if (ReadBytes(file) != saved) Fail("saving a read settings file changed it", saved);
    return 0;
}
