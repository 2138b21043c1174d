/*
 * Builds the undo step names from slot numbers. Each slot is "U" followed by patchNumberName, and
 * a range collapses to a single slot when its first and last are equal.
 */
#include "bank_steps.h"

#include "model/display_tables.h"

namespace tonevault {

std::string slotLabel(int slot) {
    std::string label = "U";
    label += patchNumberName(slot);
    return label;
}

namespace {

// For example, range(3, 5) gives "U03-U05", while range(3, 3) gives just "U03".
std::string range(int first, int last) {
    return first == last ? slotLabel(first) : slotLabel(first) + "-" + slotLabel(last);
}

} // namespace

std::string moveLabel(int first, int last, int to) {
    return "Move " + range(first, last) + " to " + slotLabel(to);
}

std::string swapLabel(int a, int b) {
    return "Swap " + slotLabel(a) + " with " + slotLabel(b);
}

std::string copyLabel(int from, int to) {
    return "Copy " + slotLabel(from) + " to " + slotLabel(to);
}

std::string copyLabel(int first, int last, int to) {
    return "Copy " + range(first, last) + " to " + slotLabel(to);
}

std::string clearLabel(int slot) {
    return "Clear " + slotLabel(slot);
}

std::string clearLabel(int first, int last) {
    return "Clear " + range(first, last);
}

std::string storeLabel(int slot) {
    return "Store " + slotLabel(slot);
}

std::string openLabel(const std::string& fileName) {
    return "Open " + fileName;
}

// With one file its name is shown, otherwise the count. For example, dropLabel("lead.kt9", 3, 11,
// 13) gives "Drop 3 files into U11-U13", and firstFileName goes unused.
std::string dropLabel(const std::string& firstFileName, int count, int first, int last) {
    const std::string what = count == 1 ? firstFileName : std::to_string(count) + " files";
    return "Drop " + what + " into " + range(first, last);
}

} // namespace tonevault
