// Speed of the files layer, each operation next to the least the system
// itself needs for the same bytes (its floor), and the ratio of the two:
//   reading a patch text file   against open + fstat + read + close, the
//                               reader's own system calls;
//   loading a bank              against a plain read of its 73920 bytes
//                               straight into the bank;
//   saving a bank               against a durable atomic write (temporary
//                               file, fsync, rename, fsync of the folder).
// bench/run builds and runs this with repetitions in random order and prints
// the ratios of the medians. The files live in a scratch folder under the
// current directory, on the disk a user's files would be on.
#include "files/bank_file.h"
#include "files/line_end_repair.h"
#include "files/patch_text_reader.h"
#include "files/patch_text_writer.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// The scratch folder and the files every benchmark reads.
struct Scratch {
    std::filesystem::path dir = std::filesystem::current_path() / "bench-files";
    std::filesystem::path patch = dir / "patch.kt9";
    std::filesystem::path bank = dir / "bank.ktb";
    std::filesystem::path saved = dir / "saved.ktb";

    Scratch() {
        std::filesystem::create_directories(dir);
        std::ofstream(patch, std::ios::binary) << patchText(samplePatch());
        Bank b;
        b.clearAll();
        SaveBankFile(bank, b);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

const Scratch& scratch() {
    static const Scratch s;
    return s;
}

void fail(benchmark::State& state, const char* what) {
    state.SkipWithError(what);
}

// --- Reading a patch text file ----------------------------------------------

void ReadPatchTextFile(benchmark::State& state) {
    PatchRecord rec{};
    for (auto _ : state)
        benchmark::DoNotOptimize(readPatchTextFile(scratch().patch, rec, RepairMode::InPlace));
}
BENCHMARK(ReadPatchTextFile);

// The reader's own system calls and no more: open, fstat, one read of the
// file's size and one byte more (to see that it ended), close.
void Floor_OpenFstatReadClose(benchmark::State& state) {
    const char* path = scratch().patch.c_str();
    std::vector<char> buffer(std::size_t{64} * 1024);
    for (auto _ : state) {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0)
            return fail(state, "open");
        benchmark::DoNotOptimize(
            ::read(fd, buffer.data(), static_cast<std::size_t>(st.st_size) + 1));
        ::close(fd);
    }
}
BENCHMARK(Floor_OpenFstatReadClose);

// --- Loading a bank ----------------------------------------------------------

void LoadBank(benchmark::State& state) {
    auto bank = std::make_unique<Bank>();
    for (auto _ : state) {
        LoadBankFile(scratch().bank, *bank);
        benchmark::DoNotOptimize(bank->records().data());
    }
}
BENCHMARK(LoadBank);

// The load into a bank of its own that replaces nothing until it is whole,
// as the history's restore and the command-line tool read a bank.
void LoadNewBank(benchmark::State& state) {
    auto bank = std::make_unique<Bank>();
    for (auto _ : state) {
        ReadBankFileInPlace(scratch().bank, *bank);
        benchmark::DoNotOptimize(bank->records().data());
    }
}
BENCHMARK(LoadNewBank);

void Floor_PlainRead(benchmark::State& state) {
    const char* path = scratch().bank.c_str();
    auto bank = std::make_unique<Bank>();
    for (auto _ : state) {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return fail(state, "open");
        if (::read(fd, bank->records().data(), BankFileSize) != BankFileSize)
            return fail(state, "read");
        ::close(fd);
        benchmark::DoNotOptimize(bank->records().data());
    }
}
BENCHMARK(Floor_PlainRead);

// --- Saving a bank -----------------------------------------------------------

void SaveBank(benchmark::State& state) {
    Bank bank;
    bank.clearAll();
    for (auto _ : state)
        SaveBankFile(scratch().saved, bank);
}
BENCHMARK(SaveBank);

void Floor_DurableAtomicWrite(benchmark::State& state) {
    Bank bank;
    bank.clearAll();
    const std::string target = scratch().saved.string();
    const std::string temp = (scratch().dir / ".saved.ktb.tmp").string();
    const std::string folder = scratch().dir.string();
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            return fail(state, "open");
        if (::write(fd, bank.records().data(), BankFileSize) != BankFileSize || ::fsync(fd) != 0)
            return fail(state, "write");
        ::close(fd);
        if (::rename(temp.c_str(), target.c_str()) != 0)
            return fail(state, "rename");
        const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0 || ::fsync(dirFd) != 0)
            return fail(state, "fsync of the folder");
        ::close(dirFd);
    }
}
BENCHMARK(Floor_DurableAtomicWrite);

// --- The work in memory alone ------------------------------------------------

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

// --- Ratios ------------------------------------------------------------------

constexpr bench::Pair Pairs[] = {
    {"ReadPatchTextFile", "Floor_OpenFstatReadClose",
     "read a patch text file / open+fstat+read+close", 1.5},
    {"LoadBank", "Floor_PlainRead", "bank load / open+read+close into the bank", 1.2},
    {"LoadNewBank", "Floor_PlainRead", "bank load into a new bank / the same", 1.2},
    {"SaveBank", "Floor_DurableAtomicWrite", "bank save / durable atomic write", 1.2},
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    scratch();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(Pairs);
    benchmark::Shutdown();
    return 0;
}
