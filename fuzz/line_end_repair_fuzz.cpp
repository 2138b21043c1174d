// The line-end repair against a plain model of its rules: a fixed work area
// of 16385 bytes, a "last" index, and windows of three bytes examined at
// positions fixed before each scan while the content moves under them.
#include "files/line_end_repair.h"
#include "fuzz_support.h"

#include <array>

using namespace tonevault;

namespace {

constexpr char CR = 0x0D;
constexpr char LF = 0x0A;

struct Model {
    std::array<char, RepairWorkArea> area{};
    long last = -1; // position of the content's last byte
    unsigned count = 0;
    bool overflow = false; // an insertion found the work area full

    void removeAt(long i) {
        for (long k = i; k < last; ++k)
            area[k] = area[k + 1];
        --last;
        ++count;
    }

    void insertCrAt(long i) {
        if (last + 1 >= static_cast<long>(area.size())) {
            overflow = true;
            return;
        }
        for (long k = last + 1; k > i; --k)
            area[k] = area[k - 1];
        area[i] = CR;
        ++last;
        ++count;
    }

    void examine(long i) {
        if (i + 2 <= last && area[i] == CR && area[i + 1] == CR && area[i + 2] == LF)
            removeAt(i);
        else if (i >= 0 && i + 1 <= last && area[i + 1] == LF && area[i] != CR)
            insertCrAt(i + 1);
    }

    // False when the content does not fit the work area, before or during.
    bool run(std::string_view bytes) {
        if (bytes.size() > area.size())
            return false;
        for (std::size_t k = 0; k < bytes.size(); ++k)
            area[k] = bytes[k];
        const long m = static_cast<long>(bytes.size());
        last = m - 1;
        if (m >= 4) {
            for (long i = 0; i <= m - 4 && !overflow; ++i)
                examine(i);
            const long q = m - 4;
            const long end = last - 3;
            if (q < end)
                for (long i = q; i <= end && !overflow; ++i)
                    examine(i);
        }
        if (overflow)
            return false;
        while (last >= 1 && area[last] == LF && area[last - 1] != CR) {
            --last;
            ++count;
        }
        return true;
    }

    std::string_view content() const { return {area.data(), static_cast<std::size_t>(last + 1)}; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string repaired(bytes);
    const unsigned count = repairLineEnds(repaired);

    static Model model; // 16 KiB: kept off the stack
    model = Model{};
    if (!model.run(bytes)) {
        fuzz::check(count == 0 && repaired == bytes, "too big for the work area: left alone");
        return 0;
    }
    fuzz::check(count == model.count, "the same number of repairs as the model");
    fuzz::check(repaired == model.content(), "the same content as the model");
    return 0;
}
