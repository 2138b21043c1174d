/*
 * Keeps one process-wide error handler and runs commands so that nothing they throw escapes. A
 * failure goes to the given or installed handler, or is logged through qCritical when there is
 * none.
 */
#include "command_guard.h"

#include <QtGlobal>

namespace tonevault {

namespace {

CommandErrorHandler& installedHandler() {
    static CommandErrorHandler handler;
    return handler;
}

} // namespace

void setCommandErrorHandler(CommandErrorHandler handler) {
    installedHandler() = std::move(handler);
}

void runCommand(const std::function<void()>& command) noexcept {
    runCommand(command, installedHandler());
}

void runCommand(const std::function<void()>& command, const CommandErrorHandler& handler) noexcept {
    try {
        command();
        return;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // A handler that throws is caught by the clauses below and logged, so the noexcept promise
        // holds.
        try {
            if (handler) {
                handler(error);
                return;
            }
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            qCritical("%s", e.what());
        } catch (...) {
            qCritical("Unknown error");
        }
    }
}

} // namespace tonevault
