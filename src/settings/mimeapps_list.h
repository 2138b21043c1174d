#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tonevault {

// Edits the text of a freedesktop mimeapps.list, line by line, leaving every
// line it has no business with exactly as it was.

// Puts `desktopId` first in the [Default Applications] list of each type,
// keeping the applications already listed after it; adds the group and the
// keys where they are missing.
std::string addDefaultApplication(std::string_view text, const std::vector<std::string>& types,
                                  std::string_view desktopId);

// Takes `desktopId` out of the [Default Applications] list of each type; a
// key left empty goes, and so does a group left empty by that. What other
// applications listed stays.
std::string removeDefaultApplication(std::string_view text, const std::vector<std::string>& types,
                                     std::string_view desktopId);

} // namespace tonevault
