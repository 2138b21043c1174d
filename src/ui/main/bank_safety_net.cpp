/*
 * Wraps a HistoryStore so that no history write ever throws into a command: start adopts stale
 * recovery copies, bankChanged keeps this editor's recovery copy current, keep and close add
 * entries, and close then drops the copy. Each FileError becomes one pending message for
 * takeFailure. Without a store every call returns at once, and start only reports noStoreReason.
 */
#include "bank_safety_net.h"

#include "files/file_error.h"

#include <utility>

namespace tonevault {

std::string historyFailureText(const std::filesystem::path& folder, const std::string& reason) {
    return "The bank history could not be written.\n\nFolder: " + pathText(folder) +
           "\nReason: " + reason;
}

BankSafetyNet::BankSafetyNet(std::unique_ptr<HistoryStore> store, long pid,
                             std::string noStoreReason)
    : store_(std::move(store)), pid_(pid), noStoreReason_(std::move(noStoreReason)) {}

void BankSafetyNet::fail(const std::filesystem::path& folder, const std::string& reason) {
    // Only the first failure since the last takeFailure is kept; later ones are dropped until it
    // is taken.
    if (!failure_)
        failure_ = historyFailureText(folder, reason);
}

void BankSafetyNet::start() {
    if (!store_) {
        if (!noStoreReason_.empty())
            failure_ = "The bank history could not be written.\n\nReason: " + noStoreReason_;
        return;
    }
    try {
        store_->adoptStaleRecoveries(pid_, processIsRunning);
    } catch (const FileError& e) {
        fail(store_->folder(), e.reason());
    }
}

void BankSafetyNet::bankChanged(const Bank& bank, const std::filesystem::path& source) {
    if (!store_)
        return;
    // recovered_ is set only after a write succeeds, so a bank whose write failed is tried again
    // on its next change instead of being skipped as unchanged.
    if (recovered_ && recoveredSource_ == source && *recovered_ == bank)
        return;
    try {
        store_->writeRecovery(pid_, bank, source);
        if (!recovered_)
            recovered_ = std::make_unique<Bank>();
        *recovered_ = bank;
        recoveredSource_ = source;
        recoveryFailing_ = false;
    } catch (const FileError& e) {
        // recoveryFailing_ limits a run of failing writes to one report; a successful write clears
        // it.
        if (!recoveryFailing_)
            fail(store_->stateFolder(), e.reason());
        recoveryFailing_ = true;
    }
}

void BankSafetyNet::keep(const Bank& bank, HistoryReason reason,
                         const std::filesystem::path& source, bool unsaved) {
    if (!store_ || !unsaved)
        return;
    try {
        store_->add(bank, reason, source);
    } catch (const FileError& e) {
        fail(store_->folder(), e.reason());
    }
}

void BankSafetyNet::close(const Bank& bank, const std::filesystem::path& source, bool unsaved) {
    if (!store_)
        return;
    if (unsaved) {
        try {
            store_->add(bank, HistoryReason::Closed, source);
        } catch (const FileError& e) {
            // The recovery copy is then all that is left of the bank: it
            // stays, up to date, and the next start keeps it as "crashed".
            fail(store_->folder(), e.reason());
            // Brings the recovery copy up to date with the bank being closed, unless it already
            // matches.
            bankChanged(bank, source);
            return;
        }
    }
    try {
        store_->removeRecovery(pid_);
    } catch (const FileError& e) {
        fail(store_->stateFolder(), e.reason());
    }
    // Forgets the copy, so a later bankChanged writes a fresh one rather than comparing with a
    // removed file.
    recovered_.reset();
}

std::optional<std::string> BankSafetyNet::takeFailure() {
    return std::exchange(failure_, std::nullopt);
}

} // namespace tonevault
