#pragma once

#include <string>
#include <string_view>

namespace tonevault {

// Removes blanks and tabs at the front and blanks at the end (a trailing tab
// stays).
std::string TrimText(std::string_view text);
// The same, as a view into `text`.
std::string_view trimView(std::string_view text);

} // namespace tonevault
