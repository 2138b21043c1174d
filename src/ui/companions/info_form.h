#pragma once

#include "editing/companion_windows.h"
#include "model/bank.h"

#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;

namespace tonevault {

// "Additional Information": the current patch's name, author, e-mail and
// notes, read here and typed here during an edit.
class TInfoForm : public QWidget, public InfoWindow {
    Q_OBJECT

  public:
    // The device's fields hold 40 characters, but typing stops at 35; notes
    // take 20 lines of 61 characters.
    static constexpr int TypedTextLimit = 35;
    static constexpr int TypedNotesLimit = 1220;

    explicit TInfoForm(Session& session, QWidget* parent = nullptr);

    void fill(const PatchRecord& rec) override;
    void setEditable(bool editable) override;
    // The four texts as typed, the notes as the memo displays them.
    InfoTexts texts() const;
    std::optional<InfoTexts> typedTexts() const override { return texts(); }
    void setWindowShown(bool shown) override;
    void setInputEnabled(bool enabled) override;

    // Opens PopupMenu1 over the author or e-mail box at `pos` (box
    // coordinates), when it has an item to show.
    void PopupMenu1Popup(QLineEdit* box, const QPoint& pos);
    // "Copy to remaining patches": the focused box's text into slots
    // CurrentPatch..40.
    void Copytoallpatches1Click();

    QMenu* popupMenu() const { return PopupMenu1; }
    // Runs after "Copy to remaining patches" changed the bank: that copy is
    // a step of the bank's undo history of its own.
    void setCopiedToRemaining(std::function<void()> copied) { copied_ = std::move(copied); }

    // Builds the contents before the window first shows.
    void setVisible(bool visible) override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // The boxes and the memo are laid out in a font nothing else uses, which
    // costs more than the rest of the window; they are made when the window
    // first shows or is first asked about its texts, as many runs never show
    // it.
    void buildContents() const;
    void makeContents();
    QLineEdit* addBox(const char* name, const char* label, int top, const char* accessibleName);

    Session& session_;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    // The notes the memo was last set to.
    QString filledNotes_;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copytoallpatches1 = nullptr;
    std::function<void()> copied_;
};

} // namespace tonevault
