/*
 * Reads one parameter field from a record by the byte offset and width that Fields gives it.
 */
#include "patch_record.h"

#include <cstring>

namespace tonevault {

std::int32_t fieldValue(const PatchRecord& rec, Field f) {
    const FieldInfo& info = fieldInfo(f);
    const auto* at = reinterpret_cast<const unsigned char*>(&rec) + info.offset;
    switch (info.width) {
    case FieldWidth::U8:
        return *at;
    case FieldWidth::U16: {
        std::uint16_t v;
        // Copies bytes rather than casting, so the field's alignment does not matter.
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    case FieldWidth::I32: {
        std::int32_t v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    }
    return 0;
}

} // namespace tonevault
