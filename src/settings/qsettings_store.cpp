#include "qsettings_store.h"

#include "files/file_error.h"
#include "platform/native_path.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <limits>
#include <system_error>

namespace tonevault {

namespace {

// QSettings says only that it could not write; find the system's reason by
// trying the steps it takes: make the folder, then a file beside the target.
std::string writeFailureReason(const QSettings& settings) {
#ifdef Q_OS_WIN
    Q_UNUSED(settings);
    return "Access is denied";
#else
    const QFileInfo file(settings.fileName());
    std::error_code ec;
    std::filesystem::create_directories(nativePath(file.absolutePath()), ec);
    if (ec)
        return ec.message();
    QSaveFile probe(file.absoluteFilePath());
    if (!probe.open(QIODevice::WriteOnly))
        return probe.errorString().toStdString();
    probe.cancelWriting();
    return settings.status() == QSettings::FormatError ? "The settings file is not readable text"
                                                       : "The settings file could not be written";
#endif
}

} // namespace

QSettingsStore::QSettingsStore()
#ifdef Q_OS_WIN
    : settings_(std::make_unique<QSettings>(
          QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvorsand\\Tonevault"),
          QSettings::NativeFormat))
#else
    // Per user: a file every user could write would let one user move
    // another's windows.
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Halvorsand"),
                                            QStringLiteral("Tonevault")))
#endif
{
    settings_->setFallbacksEnabled(false);
}

QSettingsStore::QSettingsStore(const QString& fileName)
    : settings_(std::make_unique<QSettings>(fileName, QSettings::NativeFormat)) {
    settings_->setFallbacksEnabled(false);
}

bool QSettingsStore::keyExists() const {
    return !settings_->childKeys().isEmpty();
}

std::optional<std::int32_t> QSettingsStore::readInteger(const QString& name) const {
    const QVariant value = settings_->value(name);
    constexpr qlonglong Min = std::numeric_limits<std::int32_t>::min();
    constexpr qlonglong Max = std::numeric_limits<std::int32_t>::max();
    switch (value.typeId()) {
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::UInt:
        // A registry DWORD holds the bits of a signed position.
        return static_cast<std::int32_t>(value.toUInt());
    case QMetaType::LongLong: {
        const qlonglong n = value.toLongLong();
        if (n >= Min && n <= Max)
            return static_cast<std::int32_t>(n);
        return std::nullopt;
    }
#ifndef Q_OS_WIN
    case QMetaType::QString: {
        // A text file keeps every value as text; only a whole decimal
        // integer counts.
        bool ok = false;
        const qlonglong n = value.toString().toLongLong(&ok, 10);
        if (ok && n >= Min && n <= Max)
            return static_cast<std::int32_t>(n);
        return std::nullopt;
    }
#endif
    default:
        return std::nullopt;
    }
}

void QSettingsStore::writeInteger(const QString& name, std::int32_t value) {
    settings_->setValue(name, static_cast<int>(value));
    written_.insert(name, value);
}

void QSettingsStore::commit() {
    settings_->sync();
    if (settings_->status() == QSettings::FormatError) {
        // QSettings will not write over a file it cannot parse. Nothing in
        // it could be read, so a fresh file with this run's values replaces
        // it.
        const QString file = settings_->fileName();
        settings_.reset();
        QFile::remove(file);
        settings_ = std::make_unique<QSettings>(file, QSettings::NativeFormat);
        settings_->setFallbacksEnabled(false);
        for (auto it = written_.cbegin(); it != written_.cend(); ++it)
            settings_->setValue(it.key(), it.value());
        settings_->sync();
    }
    if (settings_->status() != QSettings::NoError)
        throw FileError(nativePath(location()), writeFailureReason(*settings_));
}

QString QSettingsStore::location() const {
    return settings_->fileName();
}

} // namespace tonevault
