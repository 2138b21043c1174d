#pragma once

#include "cli/cli.h"
#include "model/bank.h"

#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

namespace tonevault::cli::test {

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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

inline std::unique_ptr<Bank> readBank(const std::string& path) {
    const std::string bytes = readBytes(path);
    EXPECT_EQ(bytes.size(), SlotCount * PatchRecordSize) << path;
    auto bank = std::make_unique<Bank>();
    std::memcpy(bank->records().data(), bytes.data(),
                std::min(bytes.size(), SlotCount * PatchRecordSize));
    return bank;
}

inline std::unique_ptr<Bank> clearedBank() {
    auto bank = std::make_unique<Bank>();
    bank->clearAll();
    return bank;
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
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    }
    void TearDown() override { QDir::setCurrent(previous_); }

    static CliRun cli(const QStringList& args) {
        std::ostringstream out, err;
        const int status = runCli(QStringList{"tonevault-cli"} + args, out, err);
        return {status, out.str(), err.str()};
    }

    QString path() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;
    QString previous_;
};

} // namespace tonevault::cli::test
