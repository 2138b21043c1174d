#pragma once

#include "files/file_error.h"
#include "settings_store.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tonevault {

// A settings store in memory, for tests and tools that must not touch the
// user's settings. Values of any other type than int stand for values of the
// wrong type; every read and write is logged by name, in order.
class MemorySettingsStore final : public SettingsStore {
  public:
    QMap<QString, QVariant> values;
    mutable QStringList reads;
    QStringList writes;
    // When set, commit() fails with this reason.
    std::optional<std::string> commitFailure;
    int commits = 0;

    bool keyExists() const override { return !values.isEmpty(); }

    std::optional<std::int32_t> readInteger(const QString& name) const override {
        reads << name;
        const QVariant v = values.value(name);
        if (v.typeId() != QMetaType::Int)
            return std::nullopt;
        return v.toInt();
    }

    void writeInteger(const QString& name, std::int32_t value) override {
        writes << name;
        values.insert(name, value);
    }

    void commit() override {
        if (commitFailure)
            throw FileError("settings", *commitFailure);
        ++commits;
    }
};

} // namespace tonevault
