/*
 * Maps window positions, visibility flags and the Bank window size to and from a SettingsStore of
 * named integers. It also sends a window that would open off every screen back to its design
 * position. Each reader starts from the design defaults and returns them untouched when the store
 * has no key. Otherwise each value is read on its own, so a missing value falls back alone. The
 * writer stores the main, Info and EQ values first, the Bank window's values only when there are
 * any, and then commits.
 */
#include "window_settings.h"

#include <algorithm>
#include <cstdint>

namespace tonevault {

namespace {

// The value names stay as they are: stored settings of earlier runs use them.
const QString MainTop = QStringLiteral("MainTop");
const QString MainLeft = QStringLiteral("MainLeft");
const QString InfoVisible = QStringLiteral("InfoVisible");
const QString EqVisible = QStringLiteral("EQVisible");
const QString ShowPatchLoadInfo = QStringLiteral("Show Patch Load Info");
const QString InfoTop = QStringLiteral("InfoTop");
const QString InfoLeft = QStringLiteral("InfoLeft");
const QString EqTop = QStringLiteral("EQTop");
const QString EqLeft = QStringLiteral("EQLeft");
const QString BankTop = QStringLiteral("BankTop");
const QString BankLeft = QStringLiteral("BankLeft");
const QString BankVisible = QStringLiteral("BankVisible");
const QString BankWidth = QStringLiteral("BankWidth");
const QString BankHeight = QStringLiteral("BankHeight");

// Smaller than this the list shows no row.
constexpr int BankLeastWidth = 120;
constexpr int BankLeastHeight = 100;

// A value the store does not return becomes the fallback.
int readInteger(const SettingsStore& store, const QString& name, int fallback) {
    return store.readInteger(name).value_or(fallback);
}

// Any non-zero stored number reads as true, for example 2 or -1. Only a missing value takes the
// fallback.
bool readFlag(const SettingsStore& store, const QString& name, bool fallback) {
    const std::optional<std::int32_t> value = store.readInteger(name);
    return value ? *value != 0 : fallback;
}

// The Info and EQ visible flags use the same keys that readMainWindowSettings reads as infoVisible
// and eqVisible. Here a missing flag always means hidden.
CompanionWindowSettings readCompanion(const SettingsStore& store, const QString& top,
                                      const QString& left, const QString& visible,
                                      WindowPosition design) {
    // Returned unchanged when the store has no key, so the window opens hidden at its design
    // position.
    CompanionWindowSettings s{design, false};
    if (!store.keyExists())
        return s;
    s.position.top = readInteger(store, top, design.top);
    s.position.left = readInteger(store, left, design.left);
    s.visible = readFlag(store, visible, false);
    return s;
}

} // namespace

MainWindowSettings readMainWindowSettings(const SettingsStore& store) {
    MainWindowSettings s;
    if (!store.keyExists())
        return s;
    s.position.top = readInteger(store, MainTop, MainDesignPosition.top);
    s.position.left = readInteger(store, MainLeft, MainDesignPosition.left);
    s.infoVisible = readFlag(store, InfoVisible, false);
    s.eqVisible = readFlag(store, EqVisible, false);
    s.showLoadInfo = readFlag(store, ShowPatchLoadInfo, true);
    return s;
}

CompanionWindowSettings readInfoWindowSettings(const SettingsStore& store) {
    return readCompanion(store, InfoTop, InfoLeft, InfoVisible, InfoDesignPosition);
}

CompanionWindowSettings readEqWindowSettings(const SettingsStore& store) {
    return readCompanion(store, EqTop, EqLeft, EqVisible, EqDesignPosition);
}

BankWindowSettings readBankWindowSettings(const SettingsStore& store) {
    const CompanionWindowSettings c =
        readCompanion(store, BankTop, BankLeft, BankVisible, BankDesignPosition);
    // Position and visibility come from readCompanion, so only the size is read below.
    BankWindowSettings s{c.position, c.visible, BankDesignSize};
    if (!store.keyExists())
        return s;
    const int width = readInteger(store, BankWidth, BankDesignSize.width());
    const int height = readInteger(store, BankHeight, BankDesignSize.height());
    // Width and height are kept or dropped together. For example, a stored 500x80 fails the height
    // bound and gives 340x520, even though 500 alone would pass.
    if (width >= BankLeastWidth && height >= BankLeastHeight && width <= 10000 && height <= 10000)
        s.size = QSize(width, height);
    return s;
}

void writeWindowSettings(SettingsStore& store, const WindowSettings& s) {
    store.writeInteger(MainTop, s.main.top);
    store.writeInteger(MainLeft, s.main.left);
    store.writeInteger(EqVisible, s.eqVisible ? 1 : 0);
    store.writeInteger(EqTop, s.eq.top);
    store.writeInteger(EqLeft, s.eq.left);
    store.writeInteger(InfoVisible, s.infoVisible ? 1 : 0);
    store.writeInteger(InfoTop, s.info.top);
    store.writeInteger(InfoLeft, s.info.left);
    store.writeInteger(ShowPatchLoadInfo, s.showLoadInfo ? 1 : 0);
    // Without a Bank window, the Bank values already in the store are left as they were.
    if (s.bank) {
        store.writeInteger(BankTop, s.bank->position.top);
        store.writeInteger(BankLeft, s.bank->position.left);
        store.writeInteger(BankVisible, s.bank->visible ? 1 : 0);
        store.writeInteger(BankWidth, s.bank->size.width());
        store.writeInteger(BankHeight, s.bank->size.height());
    }
    store.commit();
}

WindowPosition keepOnScreen(WindowPosition stored, QSize frameSize, const QList<QRect>& screens,
                            WindowPosition design) {
    if (screens.isEmpty())
        return stored;
    // In 64 bits: a stored corner may be any 32-bit number, and its far edge
    // must not wrap around to a small one.
    const std::int64_t left = stored.left;
    const std::int64_t top = stored.top;
    // A zero or negative frame size counts as one pixel, so a frame not yet laid out is still
    // tested at its corner.
    const std::int64_t right = left + std::max(frameSize.width(), 1);
    const std::int64_t bottom = top + std::max(frameSize.height(), 1);
    for (const QRect& screen : screens) {
        const std::int64_t sx = screen.x();
        const std::int64_t sy = screen.y();
        // Half-open overlap test. For a 1920x1080 screen at 0,0 and a frame whose left edge is
        // 1920, left < 0 + 1920 fails. That screen therefore does not hold the window, and unless
        // another screen does, it returns to design.
        if (left < sx + screen.width() && sx < right && top < sy + screen.height() && sy < bottom)
            return stored;
    }
    return design;
}

} // namespace tonevault
