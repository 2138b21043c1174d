#pragma once

// tonevault-cli show, for the commands that show a file the same way.
#include "cli/commands.h"

namespace tonevault::cli {

struct ShowArgs {
    std::vector<std::string> files;
    std::optional<std::string> slot;
    std::optional<std::string> type;
    bool json = false;
};

int runShow(const ShowArgs& a, Context& c);

} // namespace tonevault::cli
