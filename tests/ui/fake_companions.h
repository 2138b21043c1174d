#pragma once

#include "editing/companion_windows.h"

#include <functional>
#include <string>
#include <vector>

namespace tonevault {

// Stand-ins for the Info, EQ and About windows. The Info and EQ windows
// write what the main window asks of them into one log, in order:
// "info:fill:NAME", "info:editable", "info:read-only", "eq:repaint",
// "eq:shown", "info:hidden", "eq:disabled", ...
class FakeInfoWindow final : public InfoWindow {
  public:
    explicit FakeInfoWindow(std::vector<std::string>& log) : log_(log) {}

    InfoTexts typed; // what typedTexts() hands Store

    void fill(const PatchRecord& rec) override {
        log_.push_back("info:fill:" + std::string(rec.Name.text()));
    }
    void setEditable(bool editable) override {
        log_.push_back(editable ? "info:editable" : "info:read-only");
    }
    std::optional<InfoTexts> typedTexts() const override { return typed; }
    void setWindowShown(bool shown) override {
        log_.push_back(shown ? "info:shown" : "info:hidden");
    }
    void setInputEnabled(bool enabled) override {
        log_.push_back(enabled ? "info:enabled" : "info:disabled");
    }

  private:
    std::vector<std::string>& log_;
};

class FakeEqWindow final : public EqWindow {
  public:
    explicit FakeEqWindow(std::vector<std::string>& log) : log_(log) {}

    void repaintCurve() override { log_.push_back("eq:repaint"); }
    void setWindowShown(bool shown) override { log_.push_back(shown ? "eq:shown" : "eq:hidden"); }
    void setInputEnabled(bool enabled) override {
        log_.push_back(enabled ? "eq:enabled" : "eq:disabled");
    }

  private:
    std::vector<std::string>& log_;
};

class FakeAboutWindow final : public AboutWindow {
  public:
    int opened = 0;
    std::function<void()> closeBox; // what the window's close box runs

    void open(DialogOwner& owner) override {
        ++opened;
        block_.opened(owner);
        closeBox = [this] { block_.closed(); };
    }

  private:
    OwnerBlock block_;
};

} // namespace tonevault
