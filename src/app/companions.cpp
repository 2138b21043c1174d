#include "companions.h"

#include "editing/store_texts.h"

#include "ui/companions/about_form.h"
#include "ui/companions/eq_form.h"
#include "ui/companions/info_form.h"
#include "ui/main/main_form.h"

#include <QAction>
#include <QToolButton>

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

void Companions::attach(MainFormHooks& hooks) {
    hooks.fillInfo = [this](const PatchRecord& rec) {
        if (info_)
            info_->fill(rec);
    };
    hooks.repaintEq = [this] {
        if (eq_)
            eq_->repaintCurve();
    };
    hooks.storeInfo = [this](PatchRecord& rec) {
        if (!info_)
            return;
        const InfoTexts t = info_->texts();
        storeInfoTexts(rec, t.name, t.author, t.email, t.lines);
    };
    hooks.setInfoEditable = [this](bool editable) {
        if (info_)
            info_->setEditable(editable);
    };
}

void Companions::create(TMainForm& mainForm, Session& session) {
    about_ = std::make_unique<TAboutForm>();
    info_ = new TInfoForm(session, &mainForm);
    eq_ = new TEQForm(session, &mainForm);

    // The buttons toggle their flags in the main window; the windows follow
    // the flags, which their own close boxes clear.
    auto follow = [&mainForm, &session](const char* button, CompanionWindow* window,
                                        bool Session::*shown) {
        if (auto* b = mainForm.findChild<QToolButton*>(QString::fromLatin1(button)))
            QObject::connect(b, &QToolButton::clicked, b,
                             [window, &session, shown] { window->setWindowShown(session.*shown); });
        window->setWindowShown(session.*shown);
    };
    follow("InfoButton", info_, &Session::InfoShown);
    follow("EQButton", eq_, &Session::EqShown);

    // While About is open the main, EQ and Info windows take no input,
    // whether they are shown or not.
    if (auto* about1 = mainForm.findChild<QAction*>(QStringLiteral("About1"))) {
        QObject::connect(about1, &QAction::triggered, &mainForm, [this, &mainForm] {
            mainForm.setEnabled(false);
            eq_->setInputEnabled(false);
            info_->setInputEnabled(false);
            about_->open([this, &mainForm] {
                mainForm.setEnabled(true);
                if (eq_)
                    eq_->setInputEnabled(true);
                if (info_)
                    info_->setInputEnabled(true);
            });
        });
    }
}

} // namespace tonevault
