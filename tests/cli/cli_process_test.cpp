#include "cli_test_support.h"

#include "model/parameter_table.h"

#include <QProcess>

namespace tonevault::cli::test {
namespace {

// The real executable: exit statuses reach the shell, and export's bytes
// reach a pipe untouched.
class CliProcess : public CliTest {
  protected:
    static CliRun exe(const QStringList& args, const QString& stdoutFile = {}) {
        QProcess process;
        if (!stdoutFile.isEmpty())
            process.setStandardOutputFile(stdoutFile);
        process.start(TONEVAULT_CLI_EXE, args);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }
};

TEST_F(CliProcess, ExitStatusesAndStreams) {
    writeBytes("bad.kt9", fixture(BadPatchFixture));
    auto bank = clearedBank();
    (*bank)[3].DistOnLevel = -65;
    writeBank("bank.ktb", *bank);

    const CliRun help = exe({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, ::testing::HasSubstr("Usage: tonevault-cli"));

    const CliRun missing = exe({"show", "missing.kt9"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_THAT(missing.err, ::testing::StartsWith("tonevault-cli: "));
    EXPECT_THAT(missing.err, ::testing::HasSubstr("missing.kt9"));

    EXPECT_EQ(exe({"check", "bad.kt9"}).status, 1);

    const CliRun exported = exe({"export", "bank.ktb", "3", "-"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    ASSERT_EQ(exe({"export", "bank.ktb", "3", "three.kt9"}).status, 0);
    EXPECT_EQ(exported.out, readBytes("three.kt9"));
    EXPECT_NE(exported.out.find("-oo |"), std::string::npos);

    // Output that cannot be written is an error, not a silent success.
    const CliRun full = exe({"export", "bank.ktb", "3", "-"}, "/dev/full");
    EXPECT_EQ(full.status, 2);
    EXPECT_THAT(full.err, ::testing::HasSubstr("standard output"));
}

} // namespace
} // namespace tonevault::cli::test
