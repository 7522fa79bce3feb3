// The operator tool's import reader over a large file in the seed file's form: players as populate
// makes them, read all or nothing before the database opens. Its time should grow with the file,
// no faster (a reader that rescans what it has read makes a 100,000-player file take minutes).
#include <benchmark/benchmark.h>

#include <string>
#include <variant>
#include <vector>

#include "player_generator.h"
#include "strict_json.h"

namespace {

using namespace vortello;
using namespace vortello::cloudtool;

std::string SeedText(int players) {
    PlayerGenerator generator(1, 2);
    std::vector<DocumentWrite> writes;
    for (int i = 0; i < players; ++i) generator.AppendNext(writes);
    DocumentJson seed = DocumentJson::object();
    for (const DocumentWrite& write : writes) seed[write.path.collection][write.path.id] = FieldsJson(write.fields);
    return Printed(seed);
}

void BM_ImportFileRead(benchmark::State& state) {
    const std::string text = SeedText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Parsed<std::vector<SeedDocument>> documents = ParseSeedFile(text);
        if (!std::holds_alternative<std::vector<SeedDocument>>(documents)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(documents);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_ImportFileRead)->Arg(5'000)->Arg(20'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
