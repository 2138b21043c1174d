/*
 * Gives trimView's result as an owned string, for callers that keep it.
 */
#include "trim_text.h"

namespace tonevault {

std::string TrimText(std::string_view text) {
    return std::string(trimView(text));
}

} // namespace tonevault
