#include "settings/desktop_entry.h"

#include <gtest/gtest.h>

using namespace tonevault;

TEST(DesktopEntryTest, ExecArgumentsAreQuotedAndEscapedByTheDesktopEntryRules) {
    const std::pair<QString, QString> cases[] = {
        {"/usr/bin/tonevault", "/usr/bin/tonevault"},
        {"/opt/Tone Vault/tonevault", R"("/opt/Tone Vault/tonevault")"},
        // Inside quotes ", `, $ and \ take a backslash; as a string value
        // every backslash is doubled once more.
        {R"(/a"b)", R"("/a\\"b")"},
        {"/a`b", R"("/a\\`b")"},
        {"/a$HOME", R"("/a\\$HOME")"},
        {R"(/a\b)", R"("/a\\\\b")"},
        {"/a'b", R"("/a'b")"},
        {"/100%/x", "/100%%/x"},
        {"/100% sure/x", R"("/100%% sure/x")"},
        {"/a\nb\tc", R"("/a\nb\tc")"},
        {"/a\tb", R"("/a\tb")"},
        {"/a\nb", R"("/a\nb")"},
        {"/a;rm -rf ~", R"("/a;rm -rf ~")"},
        {"", R"("")"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(execArgument(path), expected) << path.toStdString();

    // Each of the other reserved characters alone is enough for the quotes,
    // and needs nothing more inside them.
    for (const char c : std::string_view("#><~|&;*?()")) {
        const QString path = QStringLiteral("/a%1b").arg(QLatin1Char(c));
        EXPECT_EQ(execArgument(path), '"' + path + '"') << c;
    }
}

TEST(DesktopEntryTest, TheTemplatesPlaceholderBecomesTheProgram) {
    const QString entry = "[Desktop Entry]\nExec=@TONEVAULT_EXEC@ %f\nName=Tonevault\n";
    EXPECT_EQ(desktopEntryText(entry, "/home/me/my apps/tonevault"),
              "[Desktop Entry]\nExec=\"/home/me/my apps/tonevault\" %f\nName=Tonevault\n");
}
