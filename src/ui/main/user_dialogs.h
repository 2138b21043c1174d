#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QFileDialog;
class QWidget;

namespace tonevault {

// What a file dialog keeps between runs: the name and the filter chosen last.
struct FileDialogState {
    enum class Kind { Open, Save };

    Kind kind;
    QString title;
    QStringList filters; // "Description (*.ext)" entries
    QString fileName;    // as last chosen, without anything appended
    int filterIndex = 1; // 1-based, as the filter list counts
};

// The modal questions the editor asks. The running program uses the real Qt
// dialogs; tests answer them without a modal loop.
class UserDialogs {
  public:
    virtual ~UserDialogs() = default;

    virtual void showError(QWidget* parent, const QString& text) = 0;
    // Yes (true) or No. No is the default button: Enter answers No.
    virtual bool confirm(QWidget* parent, const QString& text) = 0;
    // An information box with one OK button; `details`, when not empty, can be
    // unfolded below the text.
    virtual void showInformation(QWidget* parent, const QString& text, const QString& details) = 0;
    // Runs the dialog. On OK, updates state.fileName and state.filterIndex and
    // returns the chosen path; on Cancel returns nothing and changes nothing.
    virtual std::optional<QString> runFileDialog(QWidget* parent, FileDialogState& state) = 0;
};

// Sets up a real file dialog from its state: title, filters, the selected
// filter and name, the options of the open or the save dialog.
void setUpFileDialog(QFileDialog& dialog, const FileDialogState& state);

// The real dialogs.
class QtDialogs final : public UserDialogs {
  public:
    void showError(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text) override;
    void showInformation(QWidget* parent, const QString& text, const QString& details) override;
    std::optional<QString> runFileDialog(QWidget* parent, FileDialogState& state) override;
};

} // namespace tonevault
