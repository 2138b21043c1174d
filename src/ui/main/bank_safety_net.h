#pragma once

#include "files/history_store.h"
#include "model/bank.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tonevault {

// The editor's side of the history: it never asks before it replaces or
// discards the bank, so it keeps what it throws away. Before a bank with
// changes in no file is replaced (Open, a dropped bank, a restore), emptied
// (Clear Bank) or closed, it becomes a history entry; after every change
// outside an edit the bank is also written to this editor's recovery copy,
// which a clean close removes and the next start turns into a "crashed"
// entry when the run ended otherwise.
//
// Writing the history never stops a command: a failure is kept and shown
// once by the window (takeFailure), naming the folder and the reason, and
// the command goes on. A recovery copy that keeps failing is reported once
// until it is written again, not after every change. No window code here.
class BankSafetyNet {
  public:
    // `store` null: there is no folder for the history; `noStoreReason` says
    // why and is reported at start.
    BankSafetyNet(std::unique_ptr<HistoryStore> store, long pid, std::string noStoreReason = {});

    HistoryStore* store() const { return store_.get(); }
    // Why there is no store; empty when there is one.
    const std::string& noStoreReason() const { return noStoreReason_; }

    // At start-up, before anything is written: recovery copies of editors
    // that ended without closing become "crashed" entries.
    void start();
    // After the bank changed outside an edit: the recovery copy follows it.
    // A bank equal to the copy last written, from the same file, is not
    // written again.
    void bankChanged(const Bank& bank, const std::filesystem::path& source);
    // Before `bank` is replaced, emptied or closed: kept as an entry when it
    // has changes that are in no file.
    void keep(const Bank& bank, HistoryReason reason, const std::filesystem::path& source,
              bool unsaved);
    // At a clean close: the bank becomes a "closed" entry when it has
    // unsaved changes, then the recovery copy goes; when that entry cannot
    // be written the copy stays, for the next start.
    void close(const Bank& bank, const std::filesystem::path& source, bool unsaved);

    // The message for the failure since the last call, once; nothing when
    // all went well.
    std::optional<std::string> takeFailure();

  private:
    void fail(const std::filesystem::path& folder, const std::string& reason);

    std::unique_ptr<HistoryStore> store_;
    long pid_;
    std::string noStoreReason_;
    std::unique_ptr<Bank> recovered_; // what the recovery copy holds
    std::filesystem::path recoveredSource_;
    bool recoveryFailing_ = false;
    std::optional<std::string> failure_;
};

// "The bank history could not be written.\n\nFolder: ...\nReason: ...".
std::string historyFailureText(const std::filesystem::path& folder, const std::string& reason);

} // namespace tonevault
