#pragma once

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace tonevault {

// Exceptions must not travel through Qt's event dispatch: Qt does not
// support it, and each one that does leaks Qt's own objects and can leave its
// state inconsistent. So every handler a click, key or menu item runs goes
// through runCommand, which ends the command where it failed and hands the
// exception to the application's general error handler before control
// returns to Qt. The program then carries on.

// The general error handler; the application installs its own at start-up.
using CommandErrorHandler = std::function<void(std::exception_ptr)>;
void setCommandErrorHandler(CommandErrorHandler handler);

// Runs one command. Nothing it throws leaves this call.
void runCommand(const std::function<void()>& command) noexcept;
// The same, handing what it throws to `handler` in place of the general
// handler: for a step whose errors belong to one window's own dialogs.
void runCommand(const std::function<void()>& command, const CommandErrorHandler& handler) noexcept;

// A slot for connect() that runs a member handler as a command.
template <class Object> auto guarded(Object* object, void (Object::*handler)()) {
    return [object, handler] { runCommand([&] { (object->*handler)(); }); };
}

// The same for any callable; a signal's arguments are passed on when it
// takes them. The choice is made outside the generic lambda: inside it, a
// call with no arguments does not depend on the lambda's parameters, and
// clang checks it before the branch is discarded.
template <class F> auto guarded(F f) {
    if constexpr (std::is_invocable_v<const F&>) {
        return [f = std::move(f)](auto&&...) { runCommand([&] { f(); }); };
    } else {
        return [f = std::move(f)](auto&&... args) {
            runCommand([&] { f(std::forward<decltype(args)>(args)...); });
        };
    }
}

} // namespace tonevault
