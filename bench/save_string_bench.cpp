// Save string throughput: the record encrypted and written, and a stored save decrypted and read,
// one save per iteration. Bytes are those of the plain save string, and openssl_speed_ratio divides
// the rate by what `openssl speed -evp aes-256-cbc -bytes 512` reports, measured in this process
// with the same loop in turns between the iterations; BM_Aes256CbcReference runs our bare cipher
// over the save's length.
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

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// The loop of `openssl speed -evp aes-256-cbc -bytes 512`: one context, set up once, encrypting one
// 512-byte buffer in place over and over. It runs a short turn after every iteration of a save
// benchmark, so both are timed on the same machine at the same moments, however busy it is.
class OpensslSpeedLoop {
public:
    OpensslSpeedLoop() {
        EVP_CipherInit_ex(context_.get(), cipher_.get(), nullptr, key_.data(), iv_.data(), 1);
    }

    void RunTurn() {
        int written = 0;
        const auto start = Clock::now();
        for (int i = 0; i < kCallsPerTurn; ++i)
            EVP_EncryptUpdate(context_.get(), buffer_.data(), &written, buffer_.data(), kLength);
        seconds_ += Seconds(Clock::now() - start);
        bytes_ += kCallsPerTurn * kLength;
    }
    double BytesPerSecond() const { return bytes_ / seconds_; }

private:
    static constexpr int kLength = 512;
    static constexpr int kCallsPerTurn = 8;
    std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher_{
        EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr), &EVP_CIPHER_free};
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context_{EVP_CIPHER_CTX_new(),
                                                                             &EVP_CIPHER_CTX_free};
    std::array<unsigned char, 32> key_{};
    std::array<unsigned char, 16> iv_{};
    std::array<unsigned char, kLength + 16> buffer_{};
    double bytes_ = 0.0;
    double seconds_ = 0.0;
};

// Times `save` alone as the iteration and gives the reference its turn after it; reports the plain
// save bytes per second and their ratio to the reference's.
template <typename Save>
void RunAgainstOpensslSpeed(benchmark::State& state, std::int64_t plainBytes, Save save) {
    OpensslSpeedLoop reference;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        save();
        const double iteration = Seconds(Clock::now() - start);
        state.SetIterationTime(iteration);
        seconds += iteration;
        reference.RunTurn();
    }
    const auto bytes = state.iterations() * plainBytes;
    state.SetBytesProcessed(bytes);
    state.counters["openssl_speed_Bps"] = reference.BytesPerSecond();
    state.counters["openssl_speed_ratio"] = static_cast<double>(bytes) / seconds / reference.BytesPerSecond();
}

// The round trip is held to a third of the reference's rate.
constexpr double kRoundTripRatioTarget = 1.0 / 3.0;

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
    RunAgainstOpensslSpeed(state, plainBytes,
                           [&] { benchmark::DoNotOptimize(record.ConvertClassToString()); });
}
BENCHMARK(BM_SaveEncryptAndWrite)->UseManualTime();

void BM_SaveDecryptAndRead(benchmark::State& state) {
    Fixture f;
    CloudVariables writer(&f.services);
    f.Fill(writer);
    const auto plainBytes = static_cast<std::int64_t>(writer.BuildPlainSaveString().size());
    const std::string record = "doc{?}a{?}i{?}f{?}" + writer.ConvertClassToString() + "{?}p{?}r";
    CloudVariables reader(&f.services);
    RunAgainstOpensslSpeed(state, plainBytes, [&] {
        reader.saveDate = CloudVariables::MinimumDate();  // so every read is applied, not rejected as old
        benchmark::DoNotOptimize(reader.ReadRecordString(record));
    });
}
BENCHMARK(BM_SaveDecryptAndRead)->UseManualTime();

// Writing plus reading, the figure the performance target names.
void BM_SaveWriteAndRead(benchmark::State& state) {
    Fixture f;
    CloudVariables writer(&f.services);
    f.Fill(writer);
    CloudVariables reader(&f.services);
    const auto plainBytes = static_cast<std::int64_t>(writer.BuildPlainSaveString().size());
    RunAgainstOpensslSpeed(state, plainBytes, [&] {
        const std::string record = "doc{?}a{?}i{?}f{?}" + writer.ConvertClassToString() + "{?}p{?}r";
        reader.saveDate = CloudVariables::MinimumDate();
        benchmark::DoNotOptimize(reader.ReadRecordString(record));
    });
    state.counters["openssl_speed_ratio_target"] = kRoundTripRatioTarget;
}
BENCHMARK(BM_SaveWriteAndRead)->UseManualTime();

void BM_Aes256CbcReference(benchmark::State& state) {
    Fixture f;
    CloudVariables record(&f.services);
    f.Fill(record);
    const Bytes plain(record.BuildPlainSaveString().size(), 'x');
    const std::string key = Configuration::SaveEncryptionKey();
    const Bytes keyBytes(key.begin(), key.end());
    const Bytes iv(16, Configuration::Deployment().SAVE_IV_BYTE);
    // Into kept room, as the save writes.
    Bytes cipher(plain.size() + kAesBlockBytes);
    for (auto _ : state) benchmark::DoNotOptimize(f.crypto.EncryptAes256Cbc(keyBytes, iv, plain, cipher));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(plain.size()));
}
BENCHMARK(BM_Aes256CbcReference);

}  // namespace
