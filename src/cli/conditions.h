#pragma once

#include "fields.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tonevault::cli {

// One condition of find: FIELD=TEXT, FIELD!=TEXT (a value as the panel
// shows it, or a whole text), FIELD<N, FIELD>N (stored numbers), TEXT~PART
// (a part of a text, letter case ignored; for Notes, of any line).
struct Condition {
    enum class Op { Equal, NotEqual, Less, Greater, Contains };
    FieldRef field;
    Op op = Op::Equal;
    std::string text; // as given (UTF-8)
    // For a text field: `text` in the patches' code page (upper-cased for ~),
    // worked out once rather than for every patch compared.
    std::string textBytes;
    std::int64_t number = 0; // for Less and Greater
};

// Throws UsageError for a condition that cannot be met by any patch: an
// unknown field, a missing operator, a value no modulation type takes, a
// number that is not one.
Condition parseCondition(std::string_view text);

bool matches(const Condition& c, const PatchRecord& rec);

} // namespace tonevault::cli
