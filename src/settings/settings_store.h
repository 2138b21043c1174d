#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace tonevault {

// Where the program keeps its settings between runs: one key holding named
// 32-bit integers. The program uses a store over QSettings; tests use their
// own.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    // True when the settings exist at all, that is some run has written them.
    virtual bool keyExists() const = 0;
    // The stored integer; nothing when the value is missing, holds something
    // other than an integer, or cannot be read.
    virtual std::optional<std::int32_t> readInteger(const QString& name) const = 0;
    // Sets the value, creating or replacing it. The store may keep it until
    // commit().
    virtual void writeInteger(const QString& name, std::int32_t value) = 0;
    // Makes what was written durable. Throws FileError, naming the store and
    // the reason, when it cannot.
    virtual void commit() = 0;
};

} // namespace tonevault
