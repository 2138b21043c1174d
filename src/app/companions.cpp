/*
 * Keeps the four companion windows and builds them in create(). The About window is owned here
 * through a unique pointer. Info, EQ and Bank are made as children of the main window and held
 * through QPointer, so their accessors return null once Qt has deleted them.
 */
#include "companions.h"

#include "editing/bank_steps.h"
#include "ui/bank/bank_form.h"
#include "ui/companions/about_form.h"
#include "ui/companions/eq_form.h"
#include "ui/companions/info_form.h"
#include "ui/main/main_form.h"

namespace tonevault {

Companions::Companions() = default;
Companions::~Companions() = default;

TAboutForm* Companions::about() const {
    return about_.get();
}

TInfoForm* Companions::info() const {
    return info_;
}

TEQForm* Companions::eq() const {
    return eq_;
}

TBankForm* Companions::bank() const {
    return bank_;
}

void Companions::create(TMainForm& mainForm, Session& session) {
    about_ = std::make_unique<TAboutForm>();
    info_ = new TInfoForm(session, &mainForm);
    eq_ = new TEQForm(session, &mainForm);
    mainForm.setCompanionWindows(info_, eq_, about_.get());
    // Its contents are made when it first shows.
    bank_ = new TBankForm(session, mainForm, &mainForm);
    mainForm.setBankWindow(bank_);
    // Each copy to the remaining slots in the Info window becomes one bank change, recorded by the
    // main window under CopyToRemainingLabel.
    info_->setCopiedToRemaining([&mainForm] { mainForm.bankChanged(CopyToRemainingLabel); });
}

} // namespace tonevault
