#pragma once

#include "model/bank.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tonevault {

// The bank as the last bank file opened or saved held it, and that file: what
// "unsaved changes" is measured against. Before any bank file, the baseline
// is the new bank start-up clears, without a file ("New bank").
class BankBaseline {
  public:
    BankBaseline();

    // After a bank file was opened or saved (`file`), or for a new bank
    // (an empty path). Bank-wise only: a patch text file is no baseline.
    void set(const Bank& bank, std::filesystem::path file = {});

    const std::filesystem::path& file() const { return file_; }
    bool isNewBank() const { return file_.empty(); }
    const Bank& bank() const { return *bank_; }

    // Whether the bank between commands differs from the baseline, in any
    // byte of any slot (settledRecord: an edit counts only once stored).
    bool differs(const Session& session) const;
    bool slotDiffers(const Session& session, int slot) const;

  private:
    std::unique_ptr<Bank> bank_;
    std::filesystem::path file_;
};

// The Bank window's status line: the file's name, or "New bank", and
// ", unsaved changes" when the bank differs from it.
std::string bankStatusText(const std::string& fileName, bool unsaved);

} // namespace tonevault
