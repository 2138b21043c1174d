#include "cli_args.h"

#include "files/text_ops.h"
#include "model/display_tables.h"

namespace tonevault::cli {

FileKind fileKindOf(const std::string& arg) {
#ifdef _WIN32
    const std::u8string utf8 = pathOf(arg).filename().u8string();
    const std::string name(utf8.begin(), utf8.end());
#else
    // The file's own name is what follows the last slash (nothing after a
    // trailing one), as the path's filename() has it, without building a path
    // for each of many files.
    const std::string_view name = std::string_view(arg).substr(arg.rfind('/') + 1);
#endif
    if (namesPatchText(name))
        return FileKind::PatchText;
    if (namesBank(name))
        return FileKind::Bank;
    return FileKind::Unknown;
}

std::optional<int> parseSlot(std::string_view text) {
    if (!text.empty() && (text.front() == 'U' || text.front() == 'u')) {
        const std::string_view number = text.substr(1);
        for (int slot = 1; slot <= SlotCount; ++slot)
            if (patchNumberName(slot) == number)
                return slot;
        return std::nullopt;
    }
    // Two digits at most: a long run of digits must not overflow on its way
    // to being refused.
    if (text.empty() || text.size() > 2)
        return std::nullopt;
    int slot = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        slot = slot * 10 + (c - '0');
    }
    if (slot < 1 || slot > SlotCount)
        return std::nullopt;
    return slot;
}

std::string slotName(int slot) {
    std::string name = "U";
    name += patchNumberName(slot);
    return name;
}

std::filesystem::path pathOf(const std::string& arg) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(arg.begin(), arg.end()));
#else
    return std::filesystem::path(arg);
#endif
}

} // namespace tonevault::cli
