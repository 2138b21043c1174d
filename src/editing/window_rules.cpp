/*
 * Decides whether a file command may run, what extension a save appends, and flips the Info and EQ
 * flags.
 */
#include "window_rules.h"

namespace tonevault {

bool fileCommandAllowed(const Session& s, FileCommand /*command*/) {
    return !s.EditMode;
}

std::string savedExtension(const std::string& chosen, bool bank) {
    const auto holds = [&](const char* extension) {
        return chosen.find(extension) != std::string::npos;
    };
    if (bank)
        return holds(".ktb") ? "" : ".ktb";
    // A patch save accepts either ".kt9" or ".kt8" already in the name.
    return holds(".kt9") || holds(".kt8") ? "" : ".kt9";
}

CompanionToggle toggleCompanion(Session& s, Companion which) {
    bool& flag = which == Companion::Info ? s.InfoShown : s.EqShown;
    flag = !flag;
    // Hiding the window asks for no panel refresh.
    return {.shown = flag, .refreshPanel = flag};
}

} // namespace tonevault
