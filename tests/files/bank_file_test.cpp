/*
 * Checks loading and saving of bank files against raw byte images: a bank round-trips exactly, a
 * cleared bank writes known defaults and zero fill, and short, missing or unreadable files throw a
 * FileError while leaving the target bank untouched. noisyBank and image treat the bank's records
 * as one block of BankFileSize bytes, so every comparison covers fill bytes and the unused tail of
 * each text as well.
 */
#include "files/bank_file.h"
#include "files/file_error.h"
#include "support/file_support.h"

#include <cstring>
#include <filesystem>
#include <random>

using namespace tonevault;
using tonevault::test::TempDir;

namespace {

// Every byte of the image random: parameter values out of range, fill bytes
// and characters behind each text's length included.
Bank noisyBank(unsigned seed) {
    Bank bank;
    std::mt19937 gen(seed);
    // Writing through the first record's address relies on all records lying back to back, which
    // is what lets the bank serve as its own file image.
    auto* bytes = reinterpret_cast<unsigned char*>(bank.records().data());
    for (std::size_t i = 0; i < BankFileSize; ++i)
        bytes[i] = static_cast<unsigned char>(gen());
    return bank;
}

std::string image(const Bank& bank) {
    return {reinterpret_cast<const char*>(bank.records().data()), BankFileSize};
}

} // namespace

TEST(BankFile, RoundTripIsByteExact) {
    TempDir dir;
    const Bank saved = noisyBank(7);
    SaveBankFile(dir / "a.ktb", saved);
    EXPECT_EQ(test::readAll(dir / "a.ktb"), image(saved));

    // Loading into a bank filled from another seed shows any byte the load fails to overwrite.
    Bank loaded = noisyBank(8);
    LoadBankFile(dir / "a.ktb", loaded);
    EXPECT_EQ(image(loaded), image(saved));
}

TEST(BankFile, ClearedBankWritesZeroFill) {
    TempDir dir;
    Bank bank;
    bank.clearAll();
    SaveBankFile(dir / "b.ktb", bank);
    const std::string bytes = test::readAll(dir / "b.ktb");
    // 73920 is 40 slots of 1848 bytes; slot 2 starts at 1848, so its byte 28 sits at offset 1876.
    ASSERT_EQ(bytes.size(), 73920u);
    EXPECT_EQ(bytes[3], 0);                       // fill after CcTarget
    EXPECT_EQ(bytes[1847], 0);                    // last fill byte of slot 1
    EXPECT_EQ(bytes[1848 + 28], 100);             // Volume of slot 2
    EXPECT_EQ(bytes.substr(227 + 1, 5), "Write"); // first note of slot 1
}

TEST(BankFile, ShortFileIsRefusedAndChangesNoSlot) {
    TempDir dir;
    const Bank original = noisyBank(1);
    // Empty, exactly one slot, and one byte short of full: each must fail the same way, so a load
    // never takes part of a file.
    for (std::size_t size : {std::size_t{0}, std::size_t{1848}, BankFileSize - 1}) {
        SCOPED_TRACE(size);
        test::writeAll(dir / "short.ktb", image(noisyBank(2)).substr(0, size));
        Bank bank = original;
        try {
            LoadBankFile(dir / "short.ktb", bank);
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.reason(), "Read beyond end of file");
            EXPECT_EQ(std::string(e.what()),
                      "Read beyond end of file: " + (dir / "short.ktb").string());
        }
        EXPECT_EQ(image(bank), image(original));
    }
}

// A load hands the bank the spare's records and keeps the bank's old ones
// as the next spare: loads into different banks, copies of a loaded bank and
// a failed load after a good one must never see each other's bytes.
TEST(BankFile, LoadsOneAfterAnotherKeepEveryBankItsOwn) {
    TempDir dir;
    const Bank a = noisyBank(11);
    const Bank b = noisyBank(12);
    SaveBankFile(dir / "a.ktb", a);
    SaveBankFile(dir / "b.ktb", b);
    test::writeAll(dir / "short.ktb", image(b).substr(0, 5000));

    Bank first = noisyBank(13);
    Bank second = noisyBank(14);
    LoadBankFile(dir / "a.ktb", first);
    // The copy is taken after the load and before the failed loads and the edit below, each of
    // which must leave it alone.
    const Bank copy = first;
    LoadBankFile(dir / "b.ktb", second);
    EXPECT_THROW(LoadBankFile(dir / "short.ktb", first), FileError);
    EXPECT_THROW(LoadBankFile(dir / "short.ktb", second), FileError);
    // Changing the loaded bank must reach neither the copy made from it nor the other bank.
    first[1].Volume = static_cast<std::uint8_t>(first[1].Volume + 1);

    EXPECT_EQ(image(second), image(b));
    EXPECT_EQ(image(copy), image(a)) << "a copy keeps its own records";
    EXPECT_NE(image(first), image(a));
    first[1].Volume = a[1].Volume;
    EXPECT_EQ(image(first), image(a));
}

TEST(BankFile, LongerFileLoadsAndIgnoresTheRest) {
    TempDir dir;
    const Bank saved = noisyBank(3);
    // Only the first BankFileSize bytes are taken; the 5000 trailing bytes change nothing.
    test::writeAll(dir / "long.ktb", image(saved) + std::string(5000, '\x55'));
    Bank bank;
    LoadBankFile(dir / "long.ktb", bank);
    EXPECT_EQ(image(bank), image(saved));
}

TEST(BankFile, MissingFileNamesFileAndReason) {
    TempDir dir;
    Bank bank;
    try {
        LoadBankFile(dir / "none.ktb", bank);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        // The reason is the system's text for the failed open, kept apart from the path.
        EXPECT_EQ(e.reason(), "No such file or directory");
        EXPECT_EQ(e.path(), dir / "none.ktb");
    }
}

TEST(BankFile, FileThatCannotBeReadChangesNoSlot) {
    TempDir dir;
    // A folder named like a bank exists at the path but cannot be read as a bank file.
    std::filesystem::create_directory(dir / "folder.ktb");
    const Bank original = noisyBank(4);
    for (const char* name : {"none.ktb", "folder.ktb"}) {
        SCOPED_TRACE(name);
        Bank bank = original;
        EXPECT_THROW(LoadBankFile(dir / name, bank), FileError);
        EXPECT_EQ(image(bank), image(original));
    }
}
