/*
 * Builds the safety net over a history store in the state folder; a runtime_error on the way
 * yields a net without store that carries the error's text.
 */
#include "safety_net.h"

#include <stdexcept>

namespace tonevault {

std::unique_ptr<BankSafetyNet> makeSafetyNet(const EnvironmentLookup& environment) {
    try {
        return std::make_unique<BankSafetyNet>(
            std::make_unique<HistoryStore>(stateFolder(environment)), currentProcessId());
    } catch (const std::runtime_error& e) {
        return std::make_unique<BankSafetyNet>(nullptr, currentProcessId(), e.what());
    }
}

} // namespace tonevault
