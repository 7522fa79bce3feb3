// Save string throughput: the record encrypted and written, and a stored save decrypted and read,
// one save per iteration. Bytes are those of the plain save string, so the rate compares with
// `openssl speed -evp aes-256-cbc -bytes 512` on the same machine; BM_Aes256CbcReference runs the
// bare cipher over the same length in the same run.
#include <benchmark/benchmark.h>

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

struct Fixture {
    game::TestAdapters adapters{{.startTime = MakeLocalTime(2026, 6, 1, 12, 0, 0), .keepLog = false},
                                std::make_unique<MemorySettings>()};
    Services& services = adapters.Service();
    Crypto& crypto = *services.crypto;

    // A late-game player: big numbers, most missions touched, a long referral code.
    void Fill(CloudVariables& r) const {
        r.coins = 1234567;
        r.gems = 98765;
        r.livesCount = 12;
        r.coinsOverall = 99999999;
        r.gemsOverall = 7654321;
        r.wallsOverall = 123456;
        r.refferalCode = "Q7K2X9ZP";
        for (auto& category : r.shopList)
            for (auto& element : category.elements) element.itemStatus = ItemStatus::BOUGHT;
        r.rewardsStatus.assign(r.rewardsStatus.size(), RewardStatus::RECEIVED);
        for (std::size_t i = 0; i < r.missionsProgress.size(); ++i) r.missionsProgress[i] = 1000 + static_cast<int>(i);
        r.streakRewardsStatus.assign(r.streakRewardsStatus.size(), RewardStatus::CAUGHT);
    }
};

void BM_SaveEncryptAndWrite(benchmark::State& state) {
    Fixture f;
    CloudVariables record(&f.services);
    f.Fill(record);
    const auto plainBytes = static_cast<std::int64_t>(record.BuildPlainSaveString().size());
    for (auto _ : state) benchmark::DoNotOptimize(record.ConvertClassToString());
    state.SetBytesProcessed(state.iterations() * plainBytes);
}
BENCHMARK(BM_SaveEncryptAndWrite);

void BM_SaveDecryptAndRead(benchmark::State& state) {
    Fixture f;
    CloudVariables writer(&f.services);
    f.Fill(writer);
    const auto plainBytes = static_cast<std::int64_t>(writer.BuildPlainSaveString().size());
    const std::string record = "doc{?}a{?}i{?}f{?}" + writer.ConvertClassToString() + "{?}p{?}r";
    CloudVariables reader(&f.services);
    for (auto _ : state) {
        reader.saveDate = CloudVariables::MinimumDate();  // so every read is applied, not rejected as old
        benchmark::DoNotOptimize(reader.ReadRecordString(record));
    }
    state.SetBytesProcessed(state.iterations() * plainBytes);
}
BENCHMARK(BM_SaveDecryptAndRead);

// Writing plus reading, the figure the performance target names.
void BM_SaveWriteAndRead(benchmark::State& state) {
    Fixture f;
    CloudVariables writer(&f.services);
    f.Fill(writer);
    CloudVariables reader(&f.services);
    const auto plainBytes = static_cast<std::int64_t>(writer.BuildPlainSaveString().size());
    for (auto _ : state) {
        const std::string record = "doc{?}a{?}i{?}f{?}" + writer.ConvertClassToString() + "{?}p{?}r";
        reader.saveDate = CloudVariables::MinimumDate();
        benchmark::DoNotOptimize(reader.ReadRecordString(record));
    }
    state.SetBytesProcessed(state.iterations() * plainBytes);
}
BENCHMARK(BM_SaveWriteAndRead);

void BM_Aes256CbcReference(benchmark::State& state) {
    Fixture f;
    CloudVariables record(&f.services);
    f.Fill(record);
    const Bytes plain(record.BuildPlainSaveString().size(), 'x');
    const std::string key = Configuration::SaveEncryptionKey();
    const Bytes keyBytes(key.begin(), key.end());
    const Bytes iv(16, Configuration::Deployment().SAVE_IV_BYTE);
    for (auto _ : state) benchmark::DoNotOptimize(f.crypto.EncryptAes256Cbc(keyBytes, iv, plain));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(plain.size()));
}
BENCHMARK(BM_Aes256CbcReference);

}  // namespace
