#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

using engine::Prefs;
namespace fs = std::filesystem;

namespace {

// A store on a fresh file holding `keys` career-like keys, removed again when done.
class BenchStore {
public:
    explicit BenchStore(int keys) {
        dir_ = fs::temp_directory_path() / ("kestrel-prefs-bench-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Prefs::Open((dir_ / "prefs.db").string());
        for (int i = 0; i < keys; ++i) {
            names_.push_back("Bob0801Key" + std::to_string(i));
            Prefs::SetInt(names_.back(), i);
        }
        Prefs::Save();
    }
    ~BenchStore() {
        Prefs::Close();
        fs::remove_all(dir_);
    }
    const std::vector<std::string>& Names() const { return names_; }

private:
    fs::path dir_;
    std::vector<std::string> names_;
};

// One frame that changes 200 keys, then the end-of-frame commit. Target: under 2 ms.
void BM_Change200KeysThenFlush(benchmark::State& state) {
    BenchStore store(2000);
    const std::vector<std::string>& names = store.Names();
    int32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < 200; ++i) Prefs::SetInt(names[static_cast<size_t>(i) * 7], frame + i);
        Prefs::Flush();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Change200KeysThenFlush)->Unit(benchmark::kMillisecond);

// The end-of-frame commit of a frame that changed nothing.
void BM_FlushUnchanged(benchmark::State& state) {
    BenchStore store(2000);
    for (auto _ : state) Prefs::Flush();
}
BENCHMARK(BM_FlushUnchanged);

// 100,000 reads spread over a 2,000-key store.
void BM_Read100000Keys(benchmark::State& state) {
    BenchStore store(2000);
    const std::vector<std::string>& names = store.Names();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int i = 0; i < 100000; ++i) sum += Prefs::GetInt(names[static_cast<size_t>(i) % names.size()]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Read100000Keys)->Unit(benchmark::kMillisecond);

}  // namespace
