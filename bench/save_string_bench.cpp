// Save string throughput: the record encrypted and written, and a stored save decrypted and read,
// one save per iteration. Bytes are those of the plain save string, and openssl_speed_ratio divides
// the rate by what `openssl speed -evp aes-256-cbc -bytes 512` reports, measured in this process
// with the same loop; BM_Aes256CbcReference runs our bare cipher over the save's length.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <chrono>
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

// The loop of `openssl speed -evp aes-256-cbc -bytes 512`: one context, set up once, encrypting one
// 512-byte buffer in place over and over for a while. Bytes per second, measured once per run.
double OpensslSpeedBytesPerSecond() {
    static const double rate = [] {
        constexpr int kLength = 512;
        constexpr int kCallsPerClockRead = 256;
        const std::array<unsigned char, 32> key{};
        const std::array<unsigned char, 16> iv{};
        std::array<unsigned char, kLength + 16> buffer{};
        EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        EVP_CipherInit_ex(context, cipher, nullptr, key.data(), iv.data(), 1);
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::milliseconds(500);
        std::int64_t calls = 0;
        int written = 0;
        while (std::chrono::steady_clock::now() < end) {
            for (int i = 0; i < kCallsPerClockRead; ++i)
                EVP_EncryptUpdate(context, buffer.data(), &written, buffer.data(), kLength);
            calls += kCallsPerClockRead;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EVP_CIPHER_CTX_free(context);
        EVP_CIPHER_free(cipher);
        return static_cast<double>(calls) * kLength / seconds;
    }();
    return rate;
}

using Clock = std::chrono::steady_clock;

// Plain save bytes per second of the loop that started at `loopStart`, over the reference's.
void ReportAgainstOpensslSpeed(benchmark::State& state, std::int64_t plainBytes,
                               Clock::time_point loopStart) {
    const double seconds = std::chrono::duration<double>(Clock::now() - loopStart).count();
    const double bytes = static_cast<double>(state.iterations() * plainBytes);
    const double reference = OpensslSpeedBytesPerSecond();
    state.SetBytesProcessed(state.iterations() * plainBytes);
    state.counters["openssl_speed_Bps"] = reference;
    state.counters["openssl_speed_ratio"] = bytes / seconds / reference;
}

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
        for (std::size_t i = 0; i < r.missionsProgress.size(); ++i)
            r.missionsProgress[i] = 1000 + static_cast<int>(i);
        r.streakRewardsStatus.assign(r.streakRewardsStatus.size(), RewardStatus::CAUGHT);
    }
};

void BM_SaveEncryptAndWrite(benchmark::State& state) {
    Fixture f;
    CloudVariables record(&f.services);
    f.Fill(record);
    const auto plainBytes = static_cast<std::int64_t>(record.BuildPlainSaveString().size());
    const auto loopStart = Clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(record.ConvertClassToString());
    ReportAgainstOpensslSpeed(state, plainBytes, loopStart);
}
BENCHMARK(BM_SaveEncryptAndWrite);

void BM_SaveDecryptAndRead(benchmark::State& state) {
    Fixture f;
    CloudVariables writer(&f.services);
    f.Fill(writer);
    const auto plainBytes = static_cast<std::int64_t>(writer.BuildPlainSaveString().size());
    const std::string record = "doc{?}a{?}i{?}f{?}" + writer.ConvertClassToString() + "{?}p{?}r";
    CloudVariables reader(&f.services);
    const auto loopStart = Clock::now();
    for (auto _ : state) {
        reader.saveDate = CloudVariables::MinimumDate();  // so every read is applied, not rejected as old
        benchmark::DoNotOptimize(reader.ReadRecordString(record));
    }
    ReportAgainstOpensslSpeed(state, plainBytes, loopStart);
}
BENCHMARK(BM_SaveDecryptAndRead);

// Writing plus reading, the figure the performance target names.
void BM_SaveWriteAndRead(benchmark::State& state) {
    Fixture f;
    CloudVariables writer(&f.services);
    f.Fill(writer);
    CloudVariables reader(&f.services);
    const auto plainBytes = static_cast<std::int64_t>(writer.BuildPlainSaveString().size());
    const auto loopStart = Clock::now();
    for (auto _ : state) {
        const std::string record = "doc{?}a{?}i{?}f{?}" + writer.ConvertClassToString() + "{?}p{?}r";
        reader.saveDate = CloudVariables::MinimumDate();
        benchmark::DoNotOptimize(reader.ReadRecordString(record));
    }
    ReportAgainstOpensslSpeed(state, plainBytes, loopStart);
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
