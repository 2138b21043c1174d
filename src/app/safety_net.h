#pragma once

#include "settings/state_folder.h"
#include "ui/main/bank_safety_net.h"

#include <memory>

namespace tonevault {

// This run's safety net over the user's state folder, for this process; when
// no folder can be told (no home folder), one that keeps nothing and says
// why at start.
std::unique_ptr<BankSafetyNet>
makeSafetyNet(const EnvironmentLookup& environment = processEnvironment);

} // namespace tonevault
