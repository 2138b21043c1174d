#pragma once

#include "model/bank.h"

namespace tonevault::test {

// A record as Clear leaves it.
inline PatchRecord cleared() {
    PatchRecord rec{};
    ClearPatch(rec);
    return rec;
}

} // namespace tonevault::test
