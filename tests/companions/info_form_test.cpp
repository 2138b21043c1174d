/*
 * Exercises the additional-information companion window, a TInfoForm with three one-line boxes and
 * a comments memo, bound to a Session. The fixture clears the bank, shows the form and finds its
 * children by object name. Tests push a PatchRecord in with fill(), type or paste through QTest,
 * and read the result back through texts(), in the form Store takes. Whether the boxes accept
 * typing follows setEditable(). The copy-to-remaining-patches action also depends on
 * session.EditMode and on which box has focus, and it writes into session.bank.
 */
#include "ui/companions/info_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include <string>

using namespace tonevault;

namespace {

class InfoFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        session.bank.clearAll();
        form = std::make_unique<TInfoForm>(session);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Looks a child up by object name. A missing name yields nullptr, which the layout test
    // asserts against before using it.
    QLineEdit* box(const char* name) const { return form->findChild<QLineEdit*>(name); }
    QPlainTextEdit* memo() const { return form->findChild<QPlainTextEdit*>("Memo1"); }
    QStringList memoLines() const {
        const QString text = memo()->toPlainText();
        // Splitting an empty string would give one empty line, so an empty memo is returned as an
        // empty list and counts as zero lines.
        return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
    }
    // Sets both the session flag and the form's state, because the copy action reads
    // session.EditMode while the boxes follow setEditable().
    void startEdit() {
        session.EditMode = true;
        form->setEditable(true);
    }

    Session session;
    std::unique_ptr<TInfoForm> form;
};

// Builds a text from count copies of piece; the tests use it for their 40-character strings.
std::string repeat(const std::string& piece, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i)
        s += piece;
    return s;
}

} // namespace

TEST_F(InfoFormTest, IsAFixedToolWindowLaidOutAsDesigned) {
    EXPECT_EQ(form->windowTitle(), "Additional Information");
    EXPECT_EQ(form->size(), QSize(705, 153));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form->windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    const struct {
        const char* label;
        QPoint labelAt;
        const char* text;
        const char* box;
        QRect geometry;
        const char* accessible;
    } rows[] = {
        {"Label1", {0, 0}, "PatchName:", "Edit1", {0, 16, 249, 17}, "PatchName"},
        {"Label2", {0, 32}, "Author", "Edit2", {0, 48, 249, 17}, "Author"},
        {"Label3", {0, 64}, "E-mail:", "Edit3", {0, 80, 249, 17}, "E-mail"},
        {"Label4", {256, 0}, "Comments:", "Memo1", {256, 16, 449, 137}, "Comments"},
    };
    // Each row pairs a label with its control. The label is checked for text, position and a bold
    // italic 12-pixel font. The control is checked for geometry, accessible name and an 11-pixel
    // fixed-pitch font.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.box);
        const auto* label = form->findChild<QLabel*>(r.label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), r.text);
        EXPECT_EQ(label->pos(), r.labelAt);
        EXPECT_EQ(label->font().pixelSize(), 12);
        EXPECT_TRUE(label->font().bold() && label->font().italic());
        const auto* control = form->findChild<QWidget*>(r.box);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), r.geometry);
        EXPECT_EQ(control->accessibleName(), r.accessible);
        EXPECT_EQ(control->font().pixelSize(), 11);
        EXPECT_TRUE(QFontInfo(control->font()).fixedPitch()) << "Courier New";
    }
    for (const char* name : {"Edit1", "Edit2", "Edit3"})
        EXPECT_TRUE(box(name)->isReadOnly()) << name;
    EXPECT_TRUE(memo()->isReadOnly());
    EXPECT_EQ(memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Until the first fill: a ruler of the 61 columns a stored note holds.
    ASSERT_EQ(memoLines().size(), 2);
    EXPECT_EQ(memoLines()[1].size(), 61);
}

TEST_F(InfoFormTest, FillShowsTheTextsAndTheNotesUpToTheLastFilledOne) {
    const struct {
        const char* what;
        std::vector<int> filled; // note lines holding text
        int memoLineCount;
    } cases[] = {
        {"lines 0..2", {0, 1, 2}, 3},
        {"only line 5", {5}, 6},
        {"none", {}, 0},
        {"only the last", {19}, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PatchRecord rec{};
        ClearPatch(rec);
        // Notes[0] is emptied explicitly, because after ClearPatch it holds the placeholder text
        // that the next test reads.
        rec.Notes[0].assign("");
        for (int i : c.filled)
            rec.Notes[i].assign("note " + std::to_string(i));
        form->fill(rec);
        const QStringList lines = memoLines();
        ASSERT_EQ(lines.size(), c.memoLineCount);
        for (int i = 0; i < lines.size(); ++i) {
            // Lines listed in filled must read back as "note i"; every other line up to the last
            // one must be empty.
            const bool isFilled = std::find(c.filled.begin(), c.filled.end(), i) != c.filled.end();
            EXPECT_EQ(lines[i], isFilled ? QString("note %1").arg(i) : QString()) << i;
        }
    }
}

// Record texts are bytes in the code page. fill() decodes them for display and texts() encodes
// them back, so 0xE9 and 0xFC return as single bytes. Forty characters are shown whole, even
// though typing stops at 35.
TEST_F(InfoFormTest, FillShowsFortyCharacterTextsWholeInTheirCodePage) {
    PatchRecord rec{};
    ClearPatch(rec);
    const std::string forty = repeat("0123456789", 4);
    rec.Name.assign(forty);
    rec.Author.assign("Ren\xE9 M\xFCller"); // Windows-1252 bytes
    rec.Email.assign("r@example.org");
    form->fill(rec);
    EXPECT_EQ(box("Edit1")->text().toStdString(), forty);
    EXPECT_EQ(box("Edit2")->text(), QString::fromUtf8("Ren\u00E9 M\u00FCller"));
    EXPECT_EQ(box("Edit3")->text(), "r@example.org");
    EXPECT_EQ(memo()->toPlainText(), "Write your comments here...");
    // And back, as Store takes them.
    const InfoTexts texts = form->texts();
    EXPECT_EQ(texts.name, forty);
    EXPECT_EQ(texts.author, "Ren\xE9 M\xFCller");
    EXPECT_EQ(texts.email, "r@example.org");
    EXPECT_EQ(texts.lines, std::vector<std::string>{"Write your comments here..."});
}

// A refill leaves alone what already shows the record; what typing touched is
// set again, undo history and all, even where it ends as it began.
TEST_F(InfoFormTest, RefillShowsTheRecordAgainAfterTypingWithNoUndoLeft) {
    PatchRecord rec{};
    ClearPatch(rec);
    rec.Name.assign("Lead");
    rec.Notes[0].assign("a\xA0"
                        "b"); // a no-break space, which the memo shows as a space
    form->fill(rec);
    // Editing is switched on only after the first fill, so that the key clicks below reach the
    // boxes.
    startEdit();
    QTest::keyClicks(box("Edit1"), "x");
    QTest::keyClick(box("Edit1"), Qt::Key_Backspace); // back to "Lead"
    QTest::keyClicks(box("Edit2"), "Sam");
    memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo(), "c");

    form->fill(rec); // as cancelling the edit does
    EXPECT_EQ(box("Edit1")->text(), "Lead");
    EXPECT_EQ(box("Edit2")->text(), "");
    for (const char* name : {"Edit1", "Edit2"})
        EXPECT_FALSE(box(name)->isUndoAvailable()) << name;
    // The refill also empties the undo stacks, so undo cannot bring back what was typed.
    EXPECT_FALSE(memo()->document()->isUndoAvailable());
    // texts() gives back the byte 0xA0 that the record held, even though the memo displays it as a
    // space.
    EXPECT_EQ(form->texts().lines, std::vector<std::string>{"a\xA0"
                                                            "b"});

    // The same notes with a plain space look alike, but are other bytes.
    rec.Notes[0].assign("a b");
    // A record that differs only in that byte must change what texts() returns, so a refill cannot
    // treat the two notes as equal.
    form->fill(rec);
    EXPECT_EQ(form->texts().lines, std::vector<std::string>{"a b"});
}

// While read-only, the boxes and the memo ignore keys; the box keeps the text typed while it was
// editable.
TEST_F(InfoFormTest, SwitchesBetweenReadOnlyAndEditable) {
    form->setEditable(true);
    for (const char* name : {"Edit1", "Edit2", "Edit3"})
        EXPECT_FALSE(box(name)->isReadOnly()) << name;
    EXPECT_FALSE(memo()->isReadOnly());
    QTest::keyClicks(box("Edit1"), "Lead");
    EXPECT_EQ(form->texts().name, "Lead");

    form->setEditable(false);
    for (const char* name : {"Edit1", "Edit2", "Edit3"})
        EXPECT_TRUE(box(name)->isReadOnly()) << name;
    EXPECT_TRUE(memo()->isReadOnly());
    QTest::keyClicks(box("Edit1"), "x");
    QTest::keyClicks(memo(), "x");
    EXPECT_EQ(box("Edit1")->text(), "Lead");
}

// The limit applies to typing, not to what the program shows. A text longer than 35 characters
// stays whole, and typing adds nothing to it. Typing over a selection counts the room the deletion
// frees: replacing 10 of 40 leaves 30, so the x fits, while replacing 2 leaves 38, so the x is
// dropped and only the deletion happens.
TEST_F(InfoFormTest, TypingInAOneLineBoxStopsAt35Characters) {
    const std::string forty = repeat("0123456789", 4);
    const std::string thirtyFour = forty.substr(0, 34);
    const struct {
        const char* what;
        std::string shown; // put there by the program
        std::function<void(QLineEdit*)> act;
        std::string expected;
    } cases[] = {
        {"typing into an empty box", "",
         [](QLineEdit* b) { QTest::keyClicks(b, QString(40, QLatin1Char('a'))); },
         std::string(35, 'a')},
        {"one below the limit", thirtyFour,
         [](QLineEdit* b) {
             b->end(false);
             QTest::keyClicks(b, "xyz");
         },
         thirtyFour + "x"},
        {"a 40-character text takes no more", forty,
         [](QLineEdit* b) {
             b->end(false);
             QTest::keyClicks(b, "x");
         },
         forty},
        {"but can be shortened", forty,
         [](QLineEdit* b) {
             b->end(false);
             QTest::keyClick(b, Qt::Key_Backspace);
             QTest::keyClicks(b, "x");
         },
         forty.substr(0, 39)},
        {"replacing 10 of 40 leaves room for what is typed", forty,
         [](QLineEdit* b) {
             b->setSelection(0, 10);
             QTest::keyClicks(b, "x");
         },
         std::string("x") + forty.substr(10)},
        {"replacing 2 of 40 only deletes them", forty,
         [](QLineEdit* b) {
             b->setSelection(0, 2);
             QTest::keyClicks(b, "x");
         },
         forty.substr(2)},
        {"a paste is cut to the room left", std::string(30, 'a'),
         [](QLineEdit* b) {
             b->end(false);
             // With 30 characters present, only 5 of the 10 inserted fit, so the first five are
             // kept.
             b->insert("0123456789");
         },
         std::string(30, 'a') + "01234"},
        {"a paste into the middle keeps the end", std::string(30, 'a'),
         [](QLineEdit* b) {
             b->setCursorPosition(10);
             // Inserting in the middle keeps the text after the cursor: 10 + 5 + 20 = 35.
             b->insert("0123456789");
         },
         std::string(10, 'a') + "01234" + std::string(20, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case refills Edit2 from a fresh record, so one case's text cannot carry into the
        // next. The assert confirms the starting text is shown whole, even above 35 characters.
        form->setEditable(true);
        PatchRecord rec{};
        ClearPatch(rec);
        rec.Author.assign(c.shown);
        form->fill(rec);
        ASSERT_EQ(box("Edit2")->text().toStdString(), c.shown) << "shown whole";
        c.act(box("Edit2"));
        EXPECT_EQ(box("Edit2")->text().toStdString(), c.expected);
    }
}

// Line breaks count toward the limit. length() subtracts one because characterCount() includes the
// document's final paragraph separator.
TEST_F(InfoFormTest, TypingInTheMemoStopsAt1220Characters) {
    form->setEditable(true);
    auto fillNotes = [&](int fullLines, const std::string& last) {
        PatchRecord rec{};
        ClearPatch(rec);
        for (int i = 0; i < fullLines; ++i)
            rec.Notes[i].assign(std::string(80, 'n'));
        rec.Notes[fullLines].assign(last);
        form->fill(rec);
        memo()->moveCursor(QTextCursor::End);
    };
    auto length = [&] { return memo()->document()->characterCount() - 1; };

    // 15 lines of 80, their 15 line breaks and 3 more characters: 1218.
    fillNotes(15, "abc");
    ASSERT_EQ(length(), 1218);
    // Only two of the three characters fit: 1218 + 2 = 1220, so z is dropped.
    QTest::keyClicks(memo(), "xyz");
    EXPECT_EQ(length(), 1220);
    EXPECT_TRUE(memo()->toPlainText().endsWith("abcxy"));
    QTest::keyClick(memo(), Qt::Key_Return);
    EXPECT_EQ(length(), 1220) << "a line break is a character too";
    // Return is refused at the limit. Once Backspace frees one character, Return fits and ends the
    // text with a line break.
    QTest::keyClick(memo(), Qt::Key_Backspace);
    QTest::keyClick(memo(), Qt::Key_Return);
    EXPECT_TRUE(memo()->toPlainText().endsWith("abcx\n"));

    // Twenty lines of 80 from a file are shown whole, and nothing is added.
    fillNotes(19, std::string(80, 'n'));
    const int full = length();
    ASSERT_EQ(full, 20 * 80 + 19);
    QTest::keyClicks(memo(), "x");
    EXPECT_EQ(length(), full);
    QTest::keyClick(memo(), Qt::Key_Backspace);
    EXPECT_EQ(length(), full - 1);

    // A paste is cut to the room left.
    memo()->clear();
    QApplication::clipboard()->setText(QString(1300, QLatin1Char('p')));
    memo()->paste();
    EXPECT_EQ(length(), 1220);
}

// texts() returns the memo's visual lines, not its paragraphs. A paragraph wider than the memo
// comes back as two entries, the first ending at the blank where it wrapped. A 90-character run
// without blanks is split where the memo splits it. Four paragraphs therefore give six lines.
TEST_F(InfoFormTest, StoreGetsTheMemoLinesAsDisplayed) {
    form->setEditable(true);
    // Wider than the memo: the memo wraps it at a blank, and Store sees the
    // pieces as lines of their own.
    QString paragraph;
    // Appends word01, word02 and so on until the text reaches 100 characters, then trims the final
    // blank.
    for (int i = 1; paragraph.size() < 100; ++i)
        paragraph += QString("word%1 ").arg(i, 2, 10, QLatin1Char('0'));
    paragraph = paragraph.trimmed();
    const QString unbroken(90, QLatin1Char('x'));
    memo()->setPlainText(paragraph + "\n\nshort\n" + unbroken);

    const std::vector<std::string> lines = form->texts().lines;
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_LT(lines[0].size(), static_cast<std::size_t>(paragraph.size()));
    EXPECT_EQ(lines[0].back(), ' ') << "broken at a blank";
    EXPECT_EQ(QString::fromStdString(lines[0] + lines[1]), paragraph);
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "short");
    // A word wider than the memo is broken where the memo breaks it.
    EXPECT_EQ(QString::fromStdString(lines[4] + lines[5]), unbroken);
    // Every returned line, trimmed, must fit the viewport width in the memo's font, which shows
    // the pieces are the memo's own wrap points.
    const QFontMetrics metrics(memo()->font());
    for (const std::string& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(line).trimmed()),
                  memo()->viewport()->width())
            << line;

    // A window that was never shown breaks the lines the same way.
    TInfoForm hidden(session);
    hidden.setEditable(true); // as an edit finds it
    hidden.findChild<QPlainTextEdit*>("Memo1")->setPlainText(memo()->toPlainText());
    // A form that was never shown must give the same lines as the shown one.
    EXPECT_EQ(hidden.texts().lines, lines);
}

// The name box has no context menu at all and the memo keeps Qt's standard one. Edit2 and Edit3
// open the form's popup menu, but only while session.EditMode is set.
TEST_F(InfoFormTest, AuthorAndEmailOfferTheCopyOnlyDuringAnEdit) {
    EXPECT_EQ(box("Edit1")->contextMenuPolicy(), Qt::PreventContextMenu);
    EXPECT_EQ(memo()->contextMenuPolicy(), Qt::DefaultContextMenu) << "the standard menu";

    QMenu* menu = form->popupMenu();
    QAction* copy = form->findChild<QAction*>("Copytoallpatches1");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), "Copy to remaining patches");
    for (const char* name : {"Edit2", "Edit3"}) {
        SCOPED_TRACE(name);
        // Sends a mouse context-menu event straight to the box, at a point inside it, as a right
        // click would.
        auto rightClick = [&] {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 8),
                                    box(name)->mapToGlobal(QPoint(20, 8)));
            QApplication::sendEvent(box(name), &event);
        };
        session.EditMode = false;
        rightClick();
        EXPECT_FALSE(menu->isVisible()) << "outside an edit nothing opens";

        session.EditMode = true;
        rightClick();
        EXPECT_TRUE(menu->isVisible());
        EXPECT_TRUE(copy->isVisible());
        menu->hide();
    }
}

// Copy writes the focused box's text into the current slot and every slot after it. From slot 1
// that is every slot, and from slot 40 it is that slot only. Focus in the name box or the memo, or
// a session outside edit mode, copies nothing.
TEST_F(InfoFormTest, CopyToRemainingPatchesTakesTheFocusedBox) {
    enum class Focus { Name, Author, Email, Memo };
    const struct {
        const char* what;
        int current;
        Focus focus;
        bool editing;
        int firstAuthor; // first slot given the typed author; 0 for none
        int firstEmail;
    } cases[] = {
        {"author from slot 1: every slot", 1, Focus::Author, true, 1, 0},
        {"author from slot 40: that slot only", 40, Focus::Author, true, 40, 0},
        {"e-mail from slot 7", 7, Focus::Email, true, 0, 7},
        {"focus in the name box: nothing", 7, Focus::Name, true, 0, 0},
        {"focus in the memo: nothing", 7, Focus::Memo, true, 0, 0},
        {"outside an edit: nothing", 7, Focus::Author, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        session.bank.clearAll();
        for (int s = 1; s <= SlotCount; ++s) {
            session.bank[s].Name.assign("name " + std::to_string(s));
            session.bank[s].Author.assign("old author");
            session.bank[s].Email.assign("old@example.org");
        }
        session.CurrentPatch = static_cast<std::uint8_t>(c.current);
        // The form is filled from the current slot before editing starts, so the typed texts
        // replace that record's texts.
        form->fill(session.current());
        startEdit();
        box("Edit1")->setText("typed name");
        box("Edit2")->setText("New Author");
        box("Edit3")->setText("new@example.org");
        QWidget* focus[] = {box("Edit1"), box("Edit2"), box("Edit3"), memo()};
        focus[static_cast<int>(c.focus)]->setFocus();
        ASSERT_EQ(form->focusWidget(), focus[static_cast<int>(c.focus)]);
        // EditMode is set after focusing, so the "outside an edit" case keeps focus in the author
        // box but with the flag cleared.
        session.EditMode = c.editing;

        // Triggers the copy action as the popup menu's first action.
        form->popupMenu()->actions().front()->trigger();

        for (int s = 1; s <= SlotCount; ++s) {
            const PatchRecord& rec = session.bank[s];
            const bool author = c.firstAuthor != 0 && s >= c.firstAuthor;
            const bool email = c.firstEmail != 0 && s >= c.firstEmail;
            ASSERT_EQ(rec.Author.text(), author ? "New Author" : "old author") << s;
            ASSERT_EQ(rec.Email.text(), email ? "new@example.org" : "old@example.org") << s;
            // Names are checked as well: the copy may change only the author or the e-mail.
            ASSERT_EQ(rec.Name.text(), "name " + std::to_string(s)) << s;
        }
    }
}

TEST_F(InfoFormTest, CopyTakesAFortyCharacterTextWhole) {
    // Typing stops at 35, but a text the program showed is copied as it is.
    const std::string forty = repeat("0123456789", 4);
    // With slot 39 current, slot 40 follows it and must receive the full 40-character author.
    session.CurrentPatch = 39;
    session.current().Author.assign(forty);
    form->fill(session.current());
    startEdit();
    box("Edit2")->setFocus();
    // Calls the click handler directly rather than going through the menu.
    form->Copytoallpatches1Click();
    EXPECT_EQ(session.bank[40].Author.text(), forty);
}

// Close hides the window and clears session.InfoShown. A form whose input is disabled refuses to
// close and stays visible with the flag set.
TEST_F(InfoFormTest, CloseBoxHidesTheWindowAndClearsItsFlag) {
    session.InfoShown = true;
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(session.InfoShown);

    // While another window blocks it, its close box does nothing either.
    form->setWindowShown(true);
    session.InfoShown = true;
    form->setInputEnabled(false);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(session.InfoShown);
}
