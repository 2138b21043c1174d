#pragma once

#include "ui/main/user_dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace tonevault {

// Answers the editor's dialogs from a script and records what was asked.
class FakeDialogs final : public UserDialogs {
  public:
    struct FileAnswer {
        QString path;    // empty: the user cancels
        int filterIndex; // the filter selected when OK was pressed
    };

    QStringList errors;
    QStringList informations;
    QStringList informationDetails;
    QStringList confirmations;
    bool confirmAnswer = true;
    std::deque<FileAnswer> fileAnswers;
    // The state each file dialog was opened with.
    std::deque<FileDialogState> fileDialogsShown;
    // Runs while an information box is "open", before it is closed.
    std::function<void()> whileInformationShown;

    void showError(QWidget*, const QString& text) override { errors << text; }
    bool confirm(QWidget*, const QString& text) override {
        confirmations << text;
        return confirmAnswer;
    }
    void showInformation(QWidget*, const QString& text, const QString& details) override {
        informations << text;
        informationDetails << details;
        if (whileInformationShown)
            whileInformationShown();
    }
    std::optional<QString> runFileDialog(QWidget*, FileDialogState& state) override {
        fileDialogsShown.push_back(state);
        if (fileAnswers.empty())
            return std::nullopt;
        const FileAnswer answer = fileAnswers.front();
        fileAnswers.pop_front();
        if (answer.path.isEmpty())
            return std::nullopt;
        state.fileName = answer.path;
        state.filterIndex = answer.filterIndex;
        return answer.path;
    }
};

} // namespace tonevault
