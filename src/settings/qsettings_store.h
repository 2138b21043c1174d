#pragma once

#include "settings_store.h"

#include <QMap>
#include <QSettings>

#include <memory>
#include <optional>
#include <string>

namespace tonevault {

// The settings in the platform's native place: on Linux the file
// $XDG_CONFIG_HOME/Halvorsand/Tonevault.conf of the user running the program;
// on Windows the registry key HKEY_LOCAL_MACHINE\SOFTWARE\Halvorsand\Tonevault.
class QSettingsStore final : public SettingsStore {
  public:
    QSettingsStore();
    // A store in the given file, in the format the native one uses on Linux.
    explicit QSettingsStore(const QString& fileName);

    bool keyExists() const override;
    std::optional<std::int32_t> readInteger(const QString& name) const override;
    void writeInteger(const QString& name, std::int32_t value) override;
    void commit() override;

    // Where the settings live, for messages.
    QString location() const;

    // A settings file larger than this is not one this program wrote.
    static constexpr qint64 SizeLimit = qint64{1024} * 1024;

  private:
    void open(const QString& fileName);

    std::unique_ptr<QSettings> settings_;
    QString fileName_;
    // The bytes of a file QSettings found a line in that it cannot parse,
    // taken when it was read.
    std::optional<std::string> unparsed_;
    // Why the file was not handed to QSettings (not a regular file, too
    // large); empty when it was. The run then starts with the defaults and
    // saves nothing.
    std::string unusable_;
    // What this run wrote, to write again into a fresh file when the old one
    // could not be parsed.
    QMap<QString, int> written_;
};

} // namespace tonevault
