// Stands in for libFuzzer where the fuzz targets are built without it (g++ under the sanitizers): every
// file named, and every file in every folder named, goes once through LLVMFuzzerTestOneInput. Arguments
// that start with '-' are libFuzzer flags and are skipped, so a test runs either kind of build alike.
// A crash or sanitizer report ends the program with it; a missing or empty corpus is an error too, so a
// test cannot pass by replaying nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsIn(const fs::path& path) {
    if (!fs::is_directory(path)) return {path};
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool Replay(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A buffer of exactly the input's size, so AddressSanitizer sees any read past its end.
    auto data = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), data.get());
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", file.c_str(), bytes.size());
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path path = argv[i];
        if (argv[i][0] == '-') continue;
        std::error_code error;
        if (!fs::exists(path, error)) {
            std::fprintf(stderr, "replay: no such file or folder %s\n", path.c_str());
            return 2;
        }
        const std::vector<fs::path> inputs = InputsIn(path);
        if (inputs.empty()) {
            std::fprintf(stderr, "replay: %s holds no inputs\n", path.c_str());
            return 2;
        }
        for (const fs::path& input : inputs) {
            if (!Replay(input)) return 2;
            ++replayed;
        }
    }
    if (replayed == 0) {
        std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    std::fprintf(stderr, "replay: %zu inputs, no findings\n", replayed);
    return 0;
}
