#include "patch_record.h"

#include <cstring>

namespace tonevault {

namespace {

#define TONEVAULT_FIELD(name, width)                                                               \
    FieldInfo {                                                                                    \
#name, static_cast < std::uint16_t>(offsetof(PatchRecord, name)), FieldWidth::width        \
    }

constexpr std::array<FieldInfo, FieldCount> Fields{{
    TONEVAULT_FIELD(CompOn, U8),         TONEVAULT_FIELD(CompThreshold, U8),
    TONEVAULT_FIELD(CcTarget, U8),       TONEVAULT_FIELD(CcMax, I32),
    TONEVAULT_FIELD(CcMin, I32),         TONEVAULT_FIELD(DistOn, U8),
    TONEVAULT_FIELD(DistType, U8),       TONEVAULT_FIELD(DistGain, U8),
    TONEVAULT_FIELD(DistOnLevel, I32),   TONEVAULT_FIELD(DistOffLevel, I32),
    TONEVAULT_FIELD(SilOn, U8),          TONEVAULT_FIELD(SilThreshold, U8),
    TONEVAULT_FIELD(SilAttenuation, U8), TONEVAULT_FIELD(SilAttack, U8),
    TONEVAULT_FIELD(Volume, U8),         TONEVAULT_FIELD(EqFreq1, U8),
    TONEVAULT_FIELD(EqGain1, I32),       TONEVAULT_FIELD(EqFreq2, U8),
    TONEVAULT_FIELD(EqGain2, I32),       TONEVAULT_FIELD(EqFreq3, U8),
    TONEVAULT_FIELD(EqGain3, I32),       TONEVAULT_FIELD(SpkOn, U8),
    TONEVAULT_FIELD(SpkType, U8),        TONEVAULT_FIELD(WahOn, U8),
    TONEVAULT_FIELD(WahType, U8),        TONEVAULT_FIELD(WahPosition, U8),
    TONEVAULT_FIELD(ModOn, U8),          TONEVAULT_FIELD(ModType, U8),
    TONEVAULT_FIELD(ModLevel, U8),       TONEVAULT_FIELD(ModValue1, I32),
    TONEVAULT_FIELD(ModValue2, I32),     TONEVAULT_FIELD(ModValue3, I32),
    TONEVAULT_FIELD(DlyOn, U8),          TONEVAULT_FIELD(DlyType, U8),
    TONEVAULT_FIELD(DlyLevel, U8),       TONEVAULT_FIELD(DlyTime1, U16),
    TONEVAULT_FIELD(DlyTime2, U16),      TONEVAULT_FIELD(DlyFeedback, U8),
    TONEVAULT_FIELD(RevOn, U8),          TONEVAULT_FIELD(RevType, U8),
    TONEVAULT_FIELD(RevLevel, U8),       TONEVAULT_FIELD(RevEqFreq, U8),
    TONEVAULT_FIELD(RevEqGain, I32),     TONEVAULT_FIELD(RevDecay, U8),
}};

#undef TONEVAULT_FIELD

} // namespace

const FieldInfo& fieldInfo(Field f) {
    return Fields[static_cast<std::size_t>(f)];
}

std::int32_t fieldValue(const PatchRecord& rec, Field f) {
    const FieldInfo& info = fieldInfo(f);
    const auto* at = reinterpret_cast<const unsigned char*>(&rec) + info.offset;
    switch (info.width) {
    case FieldWidth::U8:
        return *at;
    case FieldWidth::U16: {
        std::uint16_t v;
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

void setFieldValue(PatchRecord& rec, Field f, std::int32_t value) {
    const FieldInfo& info = fieldInfo(f);
    auto* at = reinterpret_cast<unsigned char*>(&rec) + info.offset;
    switch (info.width) {
    case FieldWidth::U8:
        *at = static_cast<std::uint8_t>(value);
        break;
    case FieldWidth::U16: {
        const auto v = static_cast<std::uint16_t>(value);
        std::memcpy(at, &v, sizeof v);
        break;
    }
    case FieldWidth::I32:
        std::memcpy(at, &value, sizeof value);
        break;
    }
}

} // namespace tonevault
