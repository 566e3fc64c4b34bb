/*
 * Times a profile store in a temporary folder from two sides: committing a batch of changed
 * values, and opening a filled profile again. Both benchmarks get their folder from FreshFolder
 * and their keyed values from Record, and open with the same password and salt. The storage object
 * has to be gone before its folder is deleted or the profile is opened anew.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "backend/native/SqliteProfileStorage.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPassword = "b-enchmarkx";
constexpr const char* kSalt = "benchslt";

// The process id keeps simultaneous runs apart. Within one process a tag gives the same path
// again, so whatever is there is removed first; the folder itself is not created here.
fs::path FreshFolder(const std::string& tag) {
    fs::path p = fs::temp_directory_path() / ("brimvale-bench-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    return p;
}

// A record the size of the bigger keyed values (board, card state).
std::string Record(int i, int frame) {
    // The numbers start at i * 1000 + frame: record 2 in frame 5 runs from 2005 to 2044.
    std::string json = "[";
    for (int k = 0; k < 40; ++k) {
        if (k) json += ',';
        json += std::to_string(i * 1000 + k + frame);
    }
    return json + "]";
}

// One end-of-level save: 20 keyed records and 10 preferences in one transaction.
void BM_CommitLevelSave(benchmark::State& state) {
    fs::path folder = FreshFolder("commit");
    bv::Log log;
    auto storage = bv::SqliteProfileStorage::Open(folder.string(), kPassword, kSalt, log, nullptr);
    if (!storage) {
        state.SkipWithError("cannot open the profile");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        // Every value below depends on the frame, so each commit carries different data from the
        // one before.
        ++frame;
        for (int i = 0; i < 20; ++i) storage->Keyed().Set("Record" + std::to_string(i), Record(i, frame));
        for (int i = 0; i < 5; ++i) storage->Prefs().SetInt("Int" + std::to_string(i), frame + i);
        for (int i = 0; i < 3; ++i) storage->Prefs().SetFloat("Float" + std::to_string(i), frame * 0.5f);
        for (int i = 0; i < 2; ++i)
            storage->Prefs().SetString("Text" + std::to_string(i), "name " + std::to_string(frame));
        storage->Commit();
    }
    storage.reset();
    fs::remove_all(folder);
}
BENCHMARK(BM_CommitLevelSave)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// Start-up: open a profile of about 60 preferences and 20 keyed records and read it all.
void BM_OpenAndLoadProfile(benchmark::State& state) {
    fs::path folder = FreshFolder("open");
    bv::Log log;
    {
        // This storage lives only in the inner block, so it is released before the timed opens
        // begin.
        auto storage = bv::SqliteProfileStorage::Open(folder.string(), kPassword, kSalt, log, nullptr);
        if (!storage) {
            state.SkipWithError("cannot open the profile");
            return;
        }
        for (int i = 0; i < 20; ++i) storage->Keyed().Set("Record" + std::to_string(i), Record(i, 0));
        for (int i = 0; i < 40; ++i) storage->Prefs().SetInt("Int" + std::to_string(i), i);
        for (int i = 0; i < 15; ++i) storage->Prefs().SetFloat("Float" + std::to_string(i), i * 0.25f);
        for (int i = 0; i < 5; ++i) storage->Prefs().SetString("Text" + std::to_string(i), "Guest");
        storage->Commit();
    }
    for (auto _ : state) {
        auto storage = bv::SqliteProfileStorage::Open(folder.string(), kPassword, kSalt, log, nullptr);
        // The storage goes out of scope with each iteration, so its destruction is timed too.
        benchmark::DoNotOptimize(storage->Prefs().GetInt("Int7"));
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_OpenAndLoadProfile)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
