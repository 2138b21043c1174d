/*
 * A MainFormHooks for tests in which each hook runs the std::function a test assigned to the
 * matching public member and otherwise does nothing. The one exception is showFolder, which falls
 * back to the base MainFormHooks::showFolder when none is set. Tests set the members before
 * building or driving TMainForm, and the form's calls pass their arguments straight through to
 * them.
 */
#pragma once

#include "ui/main/main_form.h"

#include <filesystem>
#include <functional>

namespace tonevault {

// The main window's hooks as a test sets them: each runs its function when
// one is set.
class FakeHooks final : public MainFormHooks {
  public:
    std::function<void()> onReadSettings;
    std::function<void(TMainForm&)> onStartupArgument;
    std::function<void()> onStoreSettings;
    std::function<void()> onRegisterFiletypes;
    std::function<void()> onUnregisterFiletypes;
    std::function<void(TMainForm&, const std::filesystem::path&)> onDroppedFile;
    std::function<void(const std::filesystem::path&)> onShowFolder; // else the desktop's

    void readSettings() override { run(onReadSettings); }
    void handleStartupArgument(TMainForm& form) override { run(onStartupArgument, form); }
    void storeSettings() override { run(onStoreSettings); }
    void registerFiletypes() override { run(onRegisterFiletypes); }
    void unregisterFiletypes() override { run(onUnregisterFiletypes); }
    void openDroppedFile(TMainForm& form, const std::filesystem::path& file) override {
        run(onDroppedFile, form, file);
    }
    void showFolder(const std::filesystem::path& folder) override {
        if (onShowFolder)
            onShowFolder(folder);
        else
            MainFormHooks::showFolder(folder);
    }

  private:
    // An empty std::function would throw std::bad_function_call if called, so the check makes an
    // unset hook do nothing; the arguments are forwarded unchanged.
    template <class F, class... Args> static void run(const F& f, Args&&... args) {
        if (f)
            f(std::forward<Args>(args)...);
    }
};

} // namespace tonevault
