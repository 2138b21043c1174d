/*
 * Defines the patch record as the byte image of one bank-file record, plus a table describing its
 * 44 parameter fields for generic access. The static_asserts pin the size, the layout and every
 * offset, so a changed member stops the build instead of shifting the file format. Field names
 * each parameter member, and Fields, indexed by Field, holds its name, byte offset and width.
 * fieldValue and setFieldValue use those to read and write a field without naming the member,
 * widening on read and truncating on write.
 */
#pragma once

#include "short_string.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace tonevault {

// Fields are copied as native bytes, so on a big-endian host the multi-byte values would not match
// the file, and the build refuses such targets.
static_assert(std::endian::native == std::endian::little,
              "the record is the bank file's little-endian memory image");

// One patch of the processor. The struct is also the bank file's record, so
// every field sits at the offset the device's file uses, fill bytes included;
// the static_asserts below pin each one.
struct PatchRecord {
    std::uint8_t CompOn;
    std::uint8_t CompThreshold;
    std::uint8_t CcTarget;
    // Each fill member stands where the file has unused bytes; here it puts CcMax at offset 4.
    // Removing one shifts every later offset and fails the asserts.
    std::uint8_t fill3;
    std::int32_t CcMax;
    std::int32_t CcMin;
    std::uint8_t DistOn;
    std::uint8_t DistType;
    std::uint8_t DistGain;
    std::uint8_t fill15;
    std::int32_t DistOnLevel;
    std::int32_t DistOffLevel;
    std::uint8_t SilOn;
    std::uint8_t SilThreshold;
    std::uint8_t SilAttenuation;
    std::uint8_t SilAttack;
    std::uint8_t Volume;
    std::array<std::uint8_t, 3> fill29;
    std::uint8_t EqFreq1;
    std::array<std::uint8_t, 3> fill33;
    std::int32_t EqGain1;
    std::uint8_t EqFreq2;
    std::array<std::uint8_t, 3> fill41;
    std::int32_t EqGain2;
    std::uint8_t EqFreq3;
    std::array<std::uint8_t, 3> fill49;
    std::int32_t EqGain3;
    std::uint8_t SpkOn;
    std::uint8_t SpkType;
    std::uint8_t WahOn;
    std::uint8_t WahType;
    std::uint8_t WahPosition;
    std::array<std::uint8_t, 3> fill61;
    std::uint8_t ModOn;
    std::uint8_t ModType;
    std::uint8_t ModLevel;
    std::uint8_t fill67;
    std::int32_t ModValue1;
    std::int32_t ModValue2;
    std::int32_t ModValue3;
    std::uint8_t DlyOn;
    std::uint8_t DlyType;
    std::uint8_t DlyLevel;
    std::uint8_t fill83;
    // The file's 16-bit delay times; every reader and writer treats them as
    // unsigned, so they are stored that way.
    std::uint16_t DlyTime1;
    std::uint16_t DlyTime2;
    std::uint8_t DlyFeedback;
    std::array<std::uint8_t, 3> fill89;
    std::uint8_t RevOn;
    std::uint8_t RevType;
    std::uint8_t RevLevel;
    std::uint8_t RevEqFreq;
    std::int32_t RevEqGain;
    std::uint8_t RevDecay;
    std::array<std::uint8_t, 3> fill101;
    // The asserted offsets give each ShortString<40> 41 bytes (104 to 145) and each
    // ShortString<80> 81 bytes: 227 + 20 × 81 = 1847.
    ShortString<40> Name;
    ShortString<40> Author;
    ShortString<40> Email;
    std::array<ShortString<80>, 20> Notes;
    // The record's last byte, bringing the size to 1848.
    std::uint8_t fill1847;
};

inline constexpr std::size_t PatchRecordSize = 1848;

static_assert(sizeof(PatchRecord) == PatchRecordSize);
// Lets a record be copied to and from file bytes with memcpy.
static_assert(std::is_trivially_copyable_v<PatchRecord>);
static_assert(std::is_standard_layout_v<PatchRecord>);
// Fails if the compiler inserts padding anywhere, which the explicit fill members are there to
// prevent.
static_assert(std::has_unique_object_representations_v<PatchRecord>,
              "no hidden padding: every byte of the record is a named field");

// One assertion per member, fill bytes included; a member added or resized without updating these
// stops the build.
#define TONEVAULT_AT(field, offset) static_assert(offsetof(PatchRecord, field) == (offset))
TONEVAULT_AT(CompOn, 0);
TONEVAULT_AT(CompThreshold, 1);
TONEVAULT_AT(CcTarget, 2);
TONEVAULT_AT(fill3, 3);
TONEVAULT_AT(CcMax, 4);
TONEVAULT_AT(CcMin, 8);
TONEVAULT_AT(DistOn, 12);
TONEVAULT_AT(DistType, 13);
TONEVAULT_AT(DistGain, 14);
TONEVAULT_AT(fill15, 15);
TONEVAULT_AT(DistOnLevel, 16);
TONEVAULT_AT(DistOffLevel, 20);
TONEVAULT_AT(SilOn, 24);
TONEVAULT_AT(SilThreshold, 25);
TONEVAULT_AT(SilAttenuation, 26);
TONEVAULT_AT(SilAttack, 27);
TONEVAULT_AT(Volume, 28);
TONEVAULT_AT(fill29, 29);
TONEVAULT_AT(EqFreq1, 32);
TONEVAULT_AT(fill33, 33);
TONEVAULT_AT(EqGain1, 36);
TONEVAULT_AT(EqFreq2, 40);
TONEVAULT_AT(fill41, 41);
TONEVAULT_AT(EqGain2, 44);
TONEVAULT_AT(EqFreq3, 48);
TONEVAULT_AT(fill49, 49);
TONEVAULT_AT(EqGain3, 52);
TONEVAULT_AT(SpkOn, 56);
TONEVAULT_AT(SpkType, 57);
TONEVAULT_AT(WahOn, 58);
TONEVAULT_AT(WahType, 59);
TONEVAULT_AT(WahPosition, 60);
TONEVAULT_AT(fill61, 61);
TONEVAULT_AT(ModOn, 64);
TONEVAULT_AT(ModType, 65);
TONEVAULT_AT(ModLevel, 66);
TONEVAULT_AT(fill67, 67);
TONEVAULT_AT(ModValue1, 68);
TONEVAULT_AT(ModValue2, 72);
TONEVAULT_AT(ModValue3, 76);
TONEVAULT_AT(DlyOn, 80);
TONEVAULT_AT(DlyType, 81);
TONEVAULT_AT(DlyLevel, 82);
TONEVAULT_AT(fill83, 83);
TONEVAULT_AT(DlyTime1, 84);
TONEVAULT_AT(DlyTime2, 86);
TONEVAULT_AT(DlyFeedback, 88);
TONEVAULT_AT(fill89, 89);
TONEVAULT_AT(RevOn, 92);
TONEVAULT_AT(RevType, 93);
TONEVAULT_AT(RevLevel, 94);
TONEVAULT_AT(RevEqFreq, 95);
TONEVAULT_AT(RevEqGain, 96);
TONEVAULT_AT(RevDecay, 100);
TONEVAULT_AT(fill101, 101);
TONEVAULT_AT(Name, 104);
TONEVAULT_AT(Author, 145);
TONEVAULT_AT(Email, 186);
TONEVAULT_AT(Notes, 227);
TONEVAULT_AT(fill1847, 1847);
#undef TONEVAULT_AT

// Matches the 20 entries of the Notes array.
inline constexpr int NoteLineCount = 20;
inline constexpr char DefaultFirstNote[] = "Write your comments here...";

// The 44 parameter fields, in record order. `Field` names a field for the
// parameter table and for generic access; the record's members stay the
// primary way to reach a known field.
enum class Field : std::uint8_t {
    // Values run 0 to 43 in record order, and fieldInfo uses the value directly as the index into
    // Fields, so the two lists must stay in the same order.
    CompOn,
    CompThreshold,
    CcTarget,
    CcMax,
    CcMin,
    DistOn,
    DistType,
    DistGain,
    DistOnLevel,
    DistOffLevel,
    SilOn,
    SilThreshold,
    SilAttenuation,
    SilAttack,
    Volume,
    EqFreq1,
    EqGain1,
    EqFreq2,
    EqGain2,
    EqFreq3,
    EqGain3,
    SpkOn,
    SpkType,
    WahOn,
    WahType,
    WahPosition,
    ModOn,
    ModType,
    ModLevel,
    ModValue1,
    ModValue2,
    ModValue3,
    DlyOn,
    DlyType,
    DlyLevel,
    DlyTime1,
    DlyTime2,
    DlyFeedback,
    RevOn,
    RevType,
    RevLevel,
    RevEqFreq,
    RevEqGain,
    RevDecay,
};
// Equals the number of Field enumerators; it sizes both Fields and the Parameters table.
inline constexpr int FieldCount = 44;

// On read, U8 and U16 are zero-extended and I32 is taken as signed.
enum class FieldWidth : std::uint8_t { U8, U16, I32 };

struct FieldInfo {
    const char* name; // as the record table spells it
    // Taken from offsetof; 16 bits is enough because every parameter field lies below offset 104.
    std::uint16_t offset;
    FieldWidth width;
};

// Each field's name, place and width, in the order of Field. In the header,
// as setFieldValue: the patch text reader stores every cell of every file.
#define TONEVAULT_FIELD(name, width)                                                               \
    FieldInfo {                                                                                    \
#name, static_cast < std::uint16_t>(offsetof(PatchRecord, name)), FieldWidth::width        \
    }

// Each width has to agree with the member's declared type, e.g. DlyTime1 is std::uint16_t, so U16.
// The macro supplies the name and the offset, but not the width.
inline constexpr std::array<FieldInfo, FieldCount> Fields{{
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

// f must be one of the enumerators, since its value is used unchecked as the index.
inline const FieldInfo& fieldInfo(Field f) {
    return Fields[static_cast<std::size_t>(f)];
}

// The value of a parameter field as the device means it: one-byte fields and
// the delay times unsigned, the 32-bit fields signed.
std::int32_t fieldValue(const PatchRecord& rec, Field f);
// Stores `value` cut to the field's width (the low bytes, as the device would).
inline void setFieldValue(PatchRecord& rec, Field f, std::int32_t value) {
    // Truncation examples: 300 stored in a U8 field becomes 44, and -1 stored in DlyTime1 becomes
    // 65535, which fieldValue then returns as 65535.
    const FieldInfo& info = fieldInfo(f);
    // Addresses the field by its byte offset, the same way fieldValue reads it, so a value written
    // here reads back through the same offset and width.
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
        // All 32 bits are copied, so a negative value keeps its two's-complement bytes and reads
        // back unchanged.
        std::memcpy(at, &value, sizeof value);
        break;
    }
}

} // namespace tonevault
