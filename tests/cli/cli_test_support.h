#pragma once

#include "cli/cli.h"
#include "model/bank.h"
#include "support/file_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tonevault::cli::test {

inline std::string readBytes(const std::string& path) {
    return tonevault::test::readAll(path);
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    tonevault::test::writeAll(path, bytes);
}

inline std::string fixture(const std::string& name) {
    return readBytes(std::string(TONEVAULT_FIXTURES) + "/" + name);
}

// The bank file's bytes written directly, so a test's bank does not depend on
// the code under test.
inline std::string bankBytes(const Bank& bank) {
    return std::string(reinterpret_cast<const char*>(bank.records().data()),
                       SlotCount * PatchRecordSize);
}

inline void writeBank(const std::string& path, const Bank& bank) {
    writeBytes(path, bankBytes(bank));
}

inline std::unique_ptr<Bank> bankOf(const std::string& bytes) {
    EXPECT_EQ(bytes.size(), SlotCount * PatchRecordSize);
    auto bank = std::make_unique<Bank>();
    std::memcpy(bank->records().data(), bytes.data(),
                std::min(bytes.size(), SlotCount * PatchRecordSize));
    return bank;
}

inline std::unique_ptr<Bank> readBank(const std::string& path) {
    return bankOf(readBytes(path));
}

inline std::unique_ptr<Bank> clearedBank() {
    auto bank = std::make_unique<Bank>();
    bank->clearAll();
    return bank;
}

inline bool sameRecord(const PatchRecord& a, const PatchRecord& b) {
    return std::memcmp(&a, &b, PatchRecordSize) == 0;
}

// The patch text file with two rejected cells: SpkType "257" and Volume "101".
inline const char* const BadPatchFixture = "cli-two-failures.kt9";

inline std::string withLfLineEnds(std::string crlf) {
    std::string lf;
    for (std::size_t i = 0; i < crlf.size(); ++i)
        if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n'))
            lf += crlf[i];
    return lf;
}

inline std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// Every test works in a fresh folder that is the current one while it runs,
// so command lines read as a user types them.
class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tvcli-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::error_code ec;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir_, ec);
    }

    // Runs a command line in-process; `input` is its standard input.
    static CliRun cli(const std::vector<std::string>& args, const std::string& input = {}) {
        std::vector<std::string> line{"tonevault-cli"};
        line.insert(line.end(), args.begin(), args.end());
        std::istringstream in(input);
        std::ostringstream out, err;
        const int status = runCli(line, in, out, err);
        return {status, out.str(), err.str()};
    }

    const std::filesystem::path& path() const { return dir_; }

  private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

inline std::string joined(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args)
        s += (s.empty() ? "" : " ") + a;
    return s;
}

} // namespace tonevault::cli::test

namespace tonevault::cli::test {

// Runs `check` in a child process, as uid 65534 when the tests run as root
// (so permission bits count), and under a file-size limit when one is
// given. Returns what `check` returned.
inline int inChild(const std::function<int()>& check, bool unprivileged, rlim_t fileSizeLimit = 0) {
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 90;
        if (fileSizeLimit > 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (!unprivileged || ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0))
            code = check();
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

} // namespace tonevault::cli::test
