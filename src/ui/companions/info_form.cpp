#include "info_form.h"

#include "model/windows1252.h"
#include "platform/form_font.h"
#include "platform/window_hints.h"
#include "ui/main/command_guard.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QValidator>

#include <algorithm>

namespace tonevault {

namespace {

QFont courier() {
    QFont f = formFont("Courier New", 11);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

QString fromRecord(std::string_view text) {
    return QString::fromStdString(utf8FromCp1252(text));
}

std::string toRecord(const QString& text) {
    return cp1252FromUtf8(text.toStdString());
}

// How many characters may still be added to a text of `length` characters
// when `replaced` of them are being replaced. A text the program put there may
// be longer than the limit: then nothing can be added, but it stays whole.
qsizetype roomLeft(qsizetype length, qsizetype replaced, qsizetype limit) {
    return std::max<qsizetype>(0, limit - (length - replaced));
}

// Typing stops at `limit` characters; an insertion (a paste, say) is cut to
// the room left. QLineEdit::setMaxLength would cut the text the program shows
// as well, so the box keeps its last accepted text and compares against it.
class TypingLimit final : public QValidator {
  public:
    TypingLimit(QLineEdit* box, int limit) : QValidator(box), limit_(limit) {
        connect(box, &QLineEdit::textChanged, this,
                guarded([this](const QString& t) { accepted_ = t; }));
    }

    // While set, every text is taken whole: the program is filling the box.
    bool programText = false;

    State validate(QString& input, int& pos) const override {
        if (programText || input.size() <= limit_ || input == accepted_)
            return Acceptable;
        // What the change left of the old text is a common start and end;
        // what lies between them was inserted.
        const qsizetype shorter = std::min(input.size(), accepted_.size());
        qsizetype head = 0;
        while (head < shorter && input[head] == accepted_[head])
            ++head;
        qsizetype tail = 0;
        while (tail < shorter - head &&
               input[input.size() - 1 - tail] == accepted_[accepted_.size() - 1 - tail])
            ++tail;
        const qsizetype inserted = input.size() - head - tail;
        const qsizetype replaced = accepted_.size() - head - tail;
        const qsizetype taken = std::min(inserted, roomLeft(accepted_.size(), replaced, limit_));
        const QString result = input.left(head) + input.mid(head, taken) + input.right(tail);
        if (result.size() > limit_ && result.size() >= accepted_.size())
            return Invalid; // full: the keystroke adds nothing
        input = result;
        pos = static_cast<int>(head + taken);
        return Acceptable;
    }

  private:
    int limit_;
    QString accepted_;
};

class LimitedLineEdit final : public QLineEdit {
  public:
    LimitedLineEdit(int limit, QWidget* parent)
        : QLineEdit(parent), limit_(new TypingLimit(this, limit)) {
        setValidator(limit_);
    }

    void setProgramText(const QString& text) {
        // Setting a text lays the box out and repaints it, also when the text
        // is the one shown; a box left as the last fill left it keeps it.
        if (text == this->text() && cursorPosition() == 0 && !hasSelectedText() &&
            !isUndoAvailable() && !isRedoAvailable() && !isModified())
            return;
        limit_->programText = true;
        setText(text);
        limit_->programText = false;
        setCursorPosition(0);
    }

  private:
    TypingLimit* limit_;
};

// The notes memo. Typing, pasting, dropping and input methods add characters
// only up to the limit; the notes the program shows may exceed it (twenty
// lines of 80) and stay whole.
class NotesMemo final : public QPlainTextEdit {
  public:
    NotesMemo(int limit, QWidget* parent) : QPlainTextEdit(parent), limit_(limit) {}

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (!isReadOnly() && typedLength(e) > room()) {
            e->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }

    void insertFromMimeData(const QMimeData* source) override {
        if (isReadOnly() || !source || !source->hasText()) {
            QPlainTextEdit::insertFromMimeData(source);
            return;
        }
        // Text from other systems: one line break, not two, for CR LF.
        QString text = source->text();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QMimeData cut;
        cut.setText(text.left(room()));
        QPlainTextEdit::insertFromMimeData(&cut);
    }

    void inputMethodEvent(QInputMethodEvent* e) override {
        if (isReadOnly() || e->commitString().size() <= room()) {
            QPlainTextEdit::inputMethodEvent(e);
            return;
        }
        QInputMethodEvent cut(e->preeditString(), e->attributes());
        cut.setCommitString(e->commitString().left(room()), e->replacementStart(),
                            e->replacementLength());
        QPlainTextEdit::inputMethodEvent(&cut);
    }

  private:
    qsizetype room() const {
        const qsizetype length = document()->characterCount() - 1; // without the final separator
        return roomLeft(length, textCursor().selectedText().size(), limit_);
    }

    // The number of characters a key press would put into the text.
    static qsizetype typedLength(const QKeyEvent* e) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            return 1;
        const QString text = e->text();
        const bool printable =
            !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
                return c.isPrint() || c == QLatin1Char('\t');
            });
        return printable ? text.size() : 0;
    }

    int limit_;
};

// The memo's lines as it shows them: each paragraph broken where the memo
// wraps it. The memo's own layout decides, so what Store takes is what the
// user saw.
std::vector<QString> displayedLines(const QPlainTextEdit* memo) {
    std::vector<QString> lines;
    QTextDocument* doc = memo->document();
    if (doc->isEmpty())
        return lines;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        doc->documentLayout()->blockBoundingRect(block); // lays out a block not yet shown
        QString text = block.text();
        const QTextLayout* layout = block.layout();
        const int count = layout ? layout->lineCount() : 0;
        if (count == 0) {
            lines.push_back(text);
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const QTextLine line = layout->lineAt(i);
            QString shown = text.mid(line.textStart(), line.textLength());
            // Shift+Enter breaks a line inside a paragraph; the break itself
            // is no character of the line.
            shown.remove(QChar::LineSeparator);
            lines.push_back(shown);
        }
    }
    return lines;
}

// Shown until the first refresh: where the 61 columns a stored note line
// holds end.
const char* const ColumnRuler = "         1         2         3         4         5         6\n"
                                "1234567890123456789012345678901234567890123456789012345678901";

} // namespace

TInfoForm::TInfoForm(Session& session, QWidget* parent)
    : QWidget(parent, windowFlagsFor(WindowRole::Companion)), session_(session) {
    setObjectName(QStringLiteral("InfoForm"));
    setWindowTitle(QStringLiteral("Additional Information"));
    setFixedSize(705, 153);
    applyWindowRole(*this, WindowRole::Companion);
    move(235, 303);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copytoallpatches1 = PopupMenu1->addAction(QStringLiteral("Copy to remaining patches"));
    Copytoallpatches1->setObjectName(QStringLiteral("Copytoallpatches1"));
    connect(Copytoallpatches1, &QAction::triggered, this,
            guarded(this, &TInfoForm::Copytoallpatches1Click));
}

void TInfoForm::setVisible(bool visible) {
    if (visible)
        buildContents();
    QWidget::setVisible(visible);
}

void TInfoForm::buildContents() const {
    if (Edit1)
        return;
    // Made on first use, from whichever entry point comes first.
    const_cast<TInfoForm*>(this)->makeContents();
}

void TInfoForm::makeContents() {
    Edit1 = addBox("Edit1", "PatchName:", 0, "PatchName");
    Edit2 = addBox("Edit2", "Author", 32, "Author");
    Edit3 = addBox("Edit3", "E-mail:", 64, "E-mail");
    // No context menu over the name; the author and e-mail boxes have the
    // copy command instead of the standard editing menu.
    Edit1->setContextMenuPolicy(Qt::PreventContextMenu);
    for (QLineEdit* box : {Edit2, Edit3}) {
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this,
                guarded([this, box](const QPoint& pos) { PopupMenu1Popup(box, pos); }));
    }

    auto* label4 = new QLabel(QStringLiteral("Comments:"), this);
    label4->setObjectName(QStringLiteral("Label4"));
    label4->setFont(formFont("Arial", 12, true, true));
    label4->move(256, 0);
    label4->adjustSize();

    auto* memo = new NotesMemo(TypedNotesLimit, this);
    Memo1 = memo;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Comments"));
    Memo1->setGeometry(256, 16, 449, 137);
    Memo1->setFont(courier());
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setTabChangesFocus(true);
    Memo1->setReadOnly(true);
    filledNotes_ = QString::fromLatin1(ColumnRuler);
    Memo1->setPlainText(filledNotes_);
    label4->setBuddy(Memo1);
    // Lay the memo out at its own width now rather than at its first
    // showing, so its lines are the shown ones even before the window opens.
    Memo1->ensurePolished();
    QResizeEvent sized(Memo1->size(), QSize());
    QCoreApplication::sendEvent(Memo1, &sized); // places the viewport
    QResizeEvent viewportSized(Memo1->viewport()->size(), QSize());
    QCoreApplication::sendEvent(Memo1->viewport(), &viewportSized); // wraps the text
}

QLineEdit* TInfoForm::addBox(const char* name, const char* label, int top,
                             const char* accessibleName) {
    auto* caption = new QLabel(QString::fromLatin1(label), this);
    caption->setObjectName(QStringLiteral("Label%1").arg(top / 32 + 1));
    caption->setFont(formFont("Arial", 12, true, true));
    caption->move(0, top);
    caption->adjustSize();

    auto* box = new LimitedLineEdit(TypedTextLimit, this);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(QString::fromLatin1(accessibleName));
    box->setGeometry(0, top + 16, 249, 17);
    box->setFont(courier());
    box->setTextMargins(0, 0, 0, 0);
    box->setReadOnly(true);
    caption->setBuddy(box);
    return box;
}

void TInfoForm::fill(const PatchRecord& rec) {
    buildContents();
    static_cast<LimitedLineEdit*>(Edit1)->setProgramText(fromRecord(rec.Name.text()));
    static_cast<LimitedLineEdit*>(Edit2)->setProgramText(fromRecord(rec.Author.text()));
    static_cast<LimitedLineEdit*>(Edit3)->setProgramText(fromRecord(rec.Email.text()));

    // Lines up to the last one that holds text, the empty ones before it
    // included; no notes at all leave the memo empty.
    int last = NoteLineCount - 1;
    while (last >= 0 && rec.Notes[last].empty())
        --last;
    QStringList lines;
    for (int i = 0; i <= last; ++i)
        lines << fromRecord(rec.Notes[i].text());
    QString notes = lines.join(QLatin1Char('\n'));
    // Laying out and painting the notes again is most of a refresh's cost,
    // so a memo that still shows the same notes as the last fill left them
    // is not set again. Its document's own text cannot tell: it shows a
    // no-break space as a plain one.
    const QTextDocument* doc = Memo1->document();
    const QTextCursor cursor = Memo1->textCursor();
    if (notes == filledNotes_ && !doc->isModified() && !doc->isUndoAvailable() &&
        !doc->isRedoAvailable() && cursor.position() == 0 && !cursor.hasSelection() &&
        Memo1->verticalScrollBar()->value() == 0)
        return;
    Memo1->setPlainText(notes);
    filledNotes_ = std::move(notes);
}

void TInfoForm::setEditable(bool editable) {
    buildContents();
    for (QLineEdit* box : {Edit1, Edit2, Edit3})
        box->setReadOnly(!editable);
    Memo1->setReadOnly(!editable);
}

InfoTexts TInfoForm::texts() const {
    buildContents();
    InfoTexts t;
    t.name = toRecord(Edit1->text());
    t.author = toRecord(Edit2->text());
    t.email = toRecord(Edit3->text());
    for (const QString& line : displayedLines(Memo1))
        t.lines.push_back(toRecord(line));
    return t;
}

void TInfoForm::setWindowShown(bool shown) {
    setVisible(shown);
}

void TInfoForm::setInputEnabled(bool enabled) {
    setEnabled(enabled);
}

void TInfoForm::PopupMenu1Popup(QLineEdit* box, const QPoint& pos) {
    buildContents();
    // The copy belongs to an edit; outside one the menu has nothing to show
    // and does not open.
    Copytoallpatches1->setVisible(session_.EditMode);
    if (!Copytoallpatches1->isVisible())
        return;
    PopupMenu1->popup(box->mapToGlobal(pos));
}

void TInfoForm::Copytoallpatches1Click() {
    if (!session_.EditMode)
        return;
    buildContents();
    // The box with the keyboard focus counts, not the one the menu was
    // opened over; the current slot is included.
    const QWidget* focused = focusWidget();
    auto copy = [this](ShortString<40> PatchRecord::*field, const QLineEdit* box) {
        const std::string text = toRecord(box->text());
        for (int slot = session_.CurrentPatch; slot <= SlotCount; ++slot)
            (session_.bank[slot].*field).assign(text);
    };
    if (focused == Edit2)
        copy(&PatchRecord::Author, Edit2);
    if (focused == Edit3)
        copy(&PatchRecord::Email, Edit3);
    if ((focused == Edit2 || focused == Edit3) && copied_)
        copied_();
}

void TInfoForm::closeEvent(QCloseEvent* event) {
    // A disabled window takes no input, its close box included.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    session_.InfoShown = false;
    event->accept(); // hidden, not destroyed
}

} // namespace tonevault
