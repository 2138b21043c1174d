/*
 * Edits mimeapps.list text by splitting it into lines that join back byte for byte, finding each
 * [Default Applications] group as a range of lines, and rewriting only the key lines it touches.
 * Adding works in the first such group, or appends a new group after a blank separator when there
 * is none. Removing walks every such group from the last back and drops a group at the file's end
 * that it left empty. Each key line is read as a semicolon list and rebuilt with its trailing CR
 * kept.
 */
#include "mimeapps_list.h"

#include <algorithm>
#include <optional>

namespace tonevault {

namespace {

constexpr std::string_view DefaultGroup = "Default Applications";

// Strips spaces, tabs and CRs at both ends, so a CRLF line compares like an LF one.
std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The file as lines without their "\n"; a "\r" before it stays with the line.
struct Lines {
    std::vector<std::string> lines;
    // Whether text() ends the last line with "\n"; true for empty text, so a file built from
    // nothing ends with one. Example: "a\nb" gives lines a and b with this false, and text()
    // returns "a\nb" unchanged.
    bool finalNewline = true;

    explicit Lines(std::string_view text) {
        finalNewline = text.empty() || text.back() == '\n';
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) {
                lines.emplace_back(text.substr(start));
                break;
            }
            lines.emplace_back(text.substr(start, end - start));
            start = end + 1;
        }
    }

    std::string text() const {
        std::string out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            out += lines[i];
            if (i + 1 < lines.size() || finalNewline)
                out += '\n';
        }
        return out;
    }
};

// The name between the brackets of a header line, so "[Default Applications]" gives "Default
// Applications"; nothing for any other line.
std::optional<std::string_view> groupName(std::string_view line) {
    line = trim(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    return line.substr(1, line.size() - 2);
}

// The trimmed text before the first "=", or nothing for a comment or a line without "=".
std::optional<std::string_view> keyOf(std::string_view line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || trim(line).starts_with('#'))
        return std::nullopt;
    return trim(line.substr(0, eq));
}

// Splits the value after the first "=" at ";", trimming each item and dropping empty ones:
// "x.desktop; ;y.desktop;" gives x.desktop and y.desktop. Callers pass only lines that keyOf
// accepted, which hold an "=".
std::vector<std::string> valueList(std::string_view line) {
    std::string_view value = trim(line.substr(line.find('=') + 1));
    std::vector<std::string> items;
    while (!value.empty()) {
        const std::size_t semi = value.find(';');
        const std::string_view item = trim(value.substr(0, semi));
        if (!item.empty())
            items.emplace_back(item);
        if (semi == std::string_view::npos)
            break;
        value.remove_prefix(semi + 1);
    }
    return items;
}

// A key's line with a new list; a line that ended in CR keeps it.
std::string entry(std::string_view key, const std::vector<std::string>& items,
                  std::string_view old = {}) {
    // Every item gets a trailing ";": key audio/x with items a and b gives "audio/x=a;b;".
    std::string line(key);
    line += '=';
    for (const std::string& item : items)
        line += item + ';';
    if (old.ends_with('\r'))
        line += '\r';
    return line;
}

bool contains(const std::vector<std::string>& types, std::string_view key) {
    return std::find(types.begin(), types.end(), key) != types.end();
}

// [begin, end) of the lines that follow each [Default Applications] header.
struct Group {
    std::size_t header;
    // One past the group's last line: the next header of any group, or the end of the file.
    std::size_t end;
};

std::vector<Group> defaultGroups(const std::vector<std::string>& lines) {
    std::vector<Group> groups;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<std::string_view> name = groupName(lines[i]);
        if (!name)
            continue;
        // A group still open (its end at the file's end) is closed by any header; a second
        // [Default Applications] group is recorded separately.
        if (!groups.empty() && groups.back().end == lines.size())
            groups.back().end = i;
        if (*name == DefaultGroup)
            groups.push_back({i, lines.size()});
    }
    return groups;
}

bool blank(const std::string& line) {
    return trim(line).empty();
}

} // namespace

std::string addDefaultApplication(std::string_view text, const std::vector<std::string>& types,
                                  std::string_view desktopId) {
    Lines file(text);
    std::vector<std::string>& lines = file.lines;
    const std::vector<Group> groups = defaultGroups(lines);
    // With no group, a file not ending in "\n" gets one, and a blank line parts the new group from
    // the last line unless that line is already blank; empty text gets the group alone.
    if (groups.empty()) {
        if (!lines.empty()) {
            file.finalNewline = true;
            if (!blank(lines.back()))
                lines.emplace_back();
        }
        lines.emplace_back("[" + std::string(DefaultGroup) + "]");
        for (const std::string& type : types)
            lines.push_back(entry(type, {std::string(desktopId)}));
        return file.text();
    }

    // Only the first group is edited; any later [Default Applications] group stays as it was.
    Group group = groups.front();
    for (const std::string& type : types) {
        bool found = false;
        // Only the first matching key is rewritten, with desktopId moved to the front: for
        // desktopId d, "other;d;" becomes "d;other;".
        for (std::size_t i = group.header + 1; i < group.end && !found; ++i) {
            const std::optional<std::string_view> key = keyOf(lines[i]);
            if (!key || *key != type)
                continue;
            std::vector<std::string> items = valueList(lines[i]);
            std::erase(items, desktopId);
            items.insert(items.begin(), std::string(desktopId));
            lines[i] = entry(type, items, lines[i]);
            found = true;
        }
        if (found)
            continue;
        // After the group's last line that is not blank.
        std::size_t at = group.end;
        // Blank lines before the next group stay after the new key, keeping the groups apart.
        while (at > group.header + 1 && blank(lines[at - 1]))
            --at;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at),
                     entry(type, {std::string(desktopId)}));
        // The group grew by one line, so the next type's search and insertion point cover the key
        // just added.
        ++group.end;
        // A key added as the file's new last line gets a "\n" even when the file had none at its
        // end.
        if (at == lines.size() - 1)
            file.finalNewline = true;
    }
    return file.text();
}

std::string removeDefaultApplication(std::string_view text, const std::vector<std::string>& types,
                                     std::string_view desktopId) {
    Lines file(text);
    std::vector<std::string>& lines = file.lines;
    std::vector<Group> groups = defaultGroups(lines);
    // From the last group back, so that removing lines moves nothing still
    // to be visited.
    for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
        bool removedAny = false;
        // Walks the group from its last line up to the one after the header, so erasing line i
        // shifts only lines already visited.
        for (std::size_t i = g->end; i-- > g->header + 1;) {
            const std::optional<std::string_view> key = keyOf(lines[i]);
            if (!key || !contains(types, *key))
                continue;
            std::vector<std::string> items = valueList(lines[i]);
            // A key that does not list desktopId is not rewritten at all, so its spacing and CR
            // stay.
            if (std::erase(items, desktopId) == 0)
                continue;
            removedAny = true;
            if (items.empty()) {
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
                --g->end;
            } else {
                lines[i] = entry(*key, items, lines[i]);
            }
        }
        const bool empty = std::all_of(lines.begin() + static_cast<std::ptrdiff_t>(g->header + 1),
                                       lines.begin() + static_cast<std::ptrdiff_t>(g->end), blank);
        if (!removedAny || !empty)
            continue;
        // A group at the end that held only our entries is the one adding
        // appended: it goes with the blank line that set it apart. An empty
        // group elsewhere was there before.
        if (g->end != lines.size())
            continue;
        // Erases from the header, or the blank line above it, through the group's end, trailing
        // blank lines included. E.g. "[Added Associations]\nx=y;\n\n[Default
        // Applications]\ntype=d;\n" becomes "[Added Associations]\nx=y;\n".
        std::size_t from = g->header;
        if (from > 0 && blank(lines[from - 1]))
            --from;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(from),
                    lines.begin() + static_cast<std::ptrdiff_t>(g->end));
    }
    return file.text();
}

} // namespace tonevault
