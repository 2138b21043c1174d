/*
 * Checks the text functions that make this program the default handler for its two MIME types in a
 * mimeapps.list-style file, and that take it out again. Each test passes text in and compares the
 * whole text that comes out. Adding must be idempotent. Removing what was added must restore the
 * original byte for byte. Lines, groups, comments and line endings that are not the program's must
 * come through untouched.
 */
#include "settings/mimeapps_list.h"

#include <gtest/gtest.h>

using namespace tonevault;

namespace {

// The types every call adds or removes, in the order their lines appear in the group that adding
// writes.
const std::vector<std::string> Types{"application/x-tonevault-patch",
                                     "application/x-tonevault-bank"};
// The ID written into each type's list; the expected outputs always end it with a semicolon.
constexpr std::string_view Id = "tonevault.desktop";

// Fixes the types and ID, so each case reads as a plain before/after pair.
std::string add(std::string_view text) {
    return addDefaultApplication(text, Types, Id);
}

std::string remove(std::string_view text) {
    return removeDefaultApplication(text, Types, Id);
}

} // namespace

// Empty input creates the group. A file with only other groups gets a blank line and the new group
// appended. An existing group gets the lines at its end, ahead of the blank line before the next
// group. A missing final newline is supplied. In the last case, CRLF endings are kept and spaces
// around '=' dropped. An existing entry is moved to the front rather than duplicated, and a
// missing trailing semicolon is added.
TEST(MimeAppsListTest, AddingMakesTheProgramTheFirstDefaultAndTouchesNothingElse) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    } cases[] = {
        {"no file yet", "",
         "[Default Applications]\n"
         "application/x-tonevault-patch=tonevault.desktop;\n"
         "application/x-tonevault-bank=tonevault.desktop;\n"},
        {"other groups only", "[Added Associations]\ntext/plain=gedit.desktop;",
         "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
         "[Default Applications]\n"
         "application/x-tonevault-patch=tonevault.desktop;\n"
         "application/x-tonevault-bank=tonevault.desktop;\n"},
        {"into the existing group, before the next one",
         "# mine\n[Default Applications]\ntext/plain=gedit.desktop;\n\n[Removed Associations]\n"
         "image/png=gimp.desktop;\n",
         "# mine\n[Default Applications]\ntext/plain=gedit.desktop;\n"
         "application/x-tonevault-patch=tonevault.desktop;\n"
         "application/x-tonevault-bank=tonevault.desktop;\n\n"
         "[Removed Associations]\nimage/png=gimp.desktop;\n"},
        {"into the existing group, last in a file without a final newline",
         "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
         "[Default Applications]\ntext/plain=gedit.desktop;",
         "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
         "[Default Applications]\ntext/plain=gedit.desktop;\n"
         "application/x-tonevault-patch=tonevault.desktop;\n"
         "application/x-tonevault-bank=tonevault.desktop;\n"},
        {"ahead of another program, once",
         "[Default Applications]\r\n"
         "application/x-tonevault-patch = other.desktop;tonevault.desktop;\r\n"
         "application/x-tonevault-bank=tonevault.desktop\r\n",
         "[Default Applications]\r\n"
         "application/x-tonevault-patch=tonevault.desktop;other.desktop;\r\n"
         "application/x-tonevault-bank=tonevault.desktop;\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(add(c.before), c.after);
        // Feeding a result back in must change nothing, so no second group and no repeated ID may
        // appear.
        EXPECT_EQ(add(c.after), c.after) << "adding twice changes nothing";
    }
}

// The empty and other-groups originals require that the group and blank line created by adding go
// away again. The last original requires an already empty group to stay.
TEST(MimeAppsListTest, RemovingUndoesAddingAndKeepsOtherProgramsEntries) {
    const std::string originals[] = {
        "",
        "[Added Associations]\ntext/plain=gedit.desktop;\n",
        // One entry over two lines. NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
        "# mine\n[Default Applications]\ntext/plain=gedit.desktop;\n\n[Removed Associations]\n"
        "image/png=gimp.desktop;\n",
        "[Default Applications]\napplication/x-tonevault-patch=other.desktop;\n",
        "[Default Applications]\n\n[Added Associations]\napplication/x-tonevault-bank="
        "tonevault.desktop;\n",
    };
    for (const std::string& original : originals) {
        SCOPED_TRACE(original);
        const std::string added = add(original);
        EXPECT_EQ(remove(added), original);
        // The last original names the program under Added Associations, yet removal must leave it
        // alone. Only the Default Applications group is touched.
        EXPECT_EQ(remove(original), original) << "nothing of ours to remove";
    }
}

// The program is taken out of a list while the IDs around it keep their order. A list left empty
// loses its whole line. A type that is not one of the two, and a commented-out line, stay even
// though they name the program.
TEST(MimeAppsListTest, RemovingTakesOnlyTheProgramOutOfItsTypesLists) {
    const std::string before =
        "[Default Applications]\n"
        "application/x-tonevault-patch=a.desktop;tonevault.desktop;b.desktop;\n"
        "application/x-tonevault-bank=tonevault.desktop;\n"
        "text/plain=tonevault.desktop;\n"
        "# application/x-tonevault-bank=tonevault.desktop;\n";
    EXPECT_EQ(remove(before), "[Default Applications]\n"
                              "application/x-tonevault-patch=a.desktop;b.desktop;\n"
                              "text/plain=tonevault.desktop;\n"
                              "# application/x-tonevault-bank=tonevault.desktop;\n");
}
