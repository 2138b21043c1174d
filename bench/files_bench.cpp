// Speed of the work a user waits for: writing and reading a patch text file,
// the line-end repair, and the bank file's round trip.
//   cmake -B build-bench -DTONEVAULT_BUILD_BENCH=ON && cmake --build build-bench --target
//   files_bench build-bench/bench/files_bench
#include "files/bank_file.h"
#include "files/line_end_repair.h"
#include "files/patch_text_reader.h"
#include "files/patch_text_writer.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace tonevault;

namespace {

PatchRecord samplePatch() {
    PatchRecord rec{};
    ClearPatch(rec);
    rec.DistOn = 1;
    rec.DistOnLevel = -65;
    rec.SilAttack = 150;
    rec.DlyTime1 = 380;
    rec.Name.assign("Benchmark");
    for (int i = 0; i < NoteLineCount; ++i)
        rec.Notes[i].assign("A note line of some length, as a musician would write it.");
    return rec;
}

void WritePatchTextInMemory(benchmark::State& state) {
    const PatchRecord rec = samplePatch();
    for (auto _ : state)
        benchmark::DoNotOptimize(patchText(rec));
}
BENCHMARK(WritePatchTextInMemory);

void ParsePatchText(benchmark::State& state) {
    const std::string text = patchText(samplePatch());
    PatchRecord out{};
    for (auto _ : state)
        benchmark::DoNotOptimize(parsePatchText(text, out));
}
BENCHMARK(ParsePatchText);

void RepairUnixLineEnds(benchmark::State& state) {
    std::string unix;
    for (char c : patchText(samplePatch()))
        if (c != '\r')
            unix += c;
    for (auto _ : state) {
        std::string copy = unix;
        benchmark::DoNotOptimize(repairLineEnds(copy));
    }
}
BENCHMARK(RepairUnixLineEnds);

void BankFileRoundTrip(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "tonevault-bench.ktb";
    Bank bank;
    bank.clearAll();
    for (auto _ : state) {
        SaveBankFile(path, bank);
        LoadBankFile(path, bank);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BankFileRoundTrip);

} // namespace

BENCHMARK_MAIN();
