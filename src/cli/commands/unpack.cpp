// tonevault-cli unpack: the 40 slots of a bank as patch text files.
#include "cli/commands.h"
#include "files/file_error.h"
#include "files/patch_text_writer.h"
#include "files/safe_file.h"

#include <CLI/CLI.hpp>

#include <system_error>

namespace tonevault::cli {

struct UnpackArgs {
    std::string bank;
    std::string dir;
    bool dryRun = false;
};

int runUnpack(const UnpackArgs& a, Context& c) {
    const auto bank = loadBankArg(c, a.bank);
    const std::filesystem::path dir = pathOf(a.dir);
    // A dry run only reports, through printPatchChange, what each slot file would get, prefixed
    // with the slot's name; it creates no folder and locks nothing.
    if (a.dryRun) {
        for (int slot = 1; slot <= SlotCount; ++slot)
            printPatchChange(c, slotFile(dir, slot), (*bank)[slot], slotName(slot) + ' ');
        return ExitOk;
    }
    std::error_code ec;
    // The folder is made before any file is locked or written, since every slot file lies inside
    // it; a failure is thrown as a FileError naming the folder.
    std::filesystem::create_directories(dir, ec);
    if (ec)
        throw FileError(dir, ec.message());
    std::vector<FileContent> files;
    std::vector<WriteLock> locks;
    // Every slot's text is built and its file locked before anything is written, and all locks
    // stay held in `locks` until return, so writeFilesAtomically gets all SlotCount files in one
    // call.
    for (int slot = 1; slot <= SlotCount; ++slot) {
        files.push_back({slotFile(dir, slot), patchText((*bank)[slot])});
        locks.push_back(lockForWriting(files.back().path));
    }
    writeFilesAtomically(files);
    return ExitOk;
}

void addUnpack(CLI::App& app, Context& c) {
    auto a = std::make_shared<UnpackArgs>();
    CLI::App* s = addSubcommand(app, "unpack", "write the 40 slots as DIR/01.kt9 ... DIR/94.kt9");
    addDryRun(s, a->dryRun);
    positional(s, c, "BANK", a->bank, "the bank", "bank");
    positional(s, c, "DIR", a->dir, "the folder (made when missing)", "dir");
    setRun(s, c, a, runUnpack);
}

namespace {
const bool registered = registerCommand(100, addUnpack);
} // namespace

} // namespace tonevault::cli
