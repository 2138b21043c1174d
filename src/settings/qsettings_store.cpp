#include "qsettings_store.h"

#include "files/file_error.h"
#include "files/safe_file.h"
#include "platform/native_path.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <filesystem>
#include <limits>
#include <system_error>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

#ifndef Q_OS_WIN
// Why the file at `fileName` must not be handed to QSettings, which opens it
// blocking and reads it whole before the first window: a FIFO would hang the
// start for good, a huge file would cost seconds and its size in memory. It
// is opened as the patch readers open a file, without waiting and without
// becoming a terminal, and what was opened is checked. Empty when the file
// may go to QSettings, which also takes a missing or unreadable one (as
// empty) and reports a failed write itself.
std::string unusableReason(const QString& fileName) {
    const std::filesystem::path path = nativePath(fileName);
    struct stat st {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // A device or FIFO the user may not open is still named for what
        // it is.
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return "Not a regular file";
        return {};
    }
    std::string reason;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        reason = "Not a regular file";
    else if (st.st_size > QSettingsStore::SizeLimit)
        reason = "File too large";
    ::close(fd);
    return reason;
}
#endif

} // namespace

QSettingsStore::QSettingsStore() {
#ifdef Q_OS_WIN
    settings_ = std::make_unique<QSettings>(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvorsand\\Tonevault"),
        QSettings::NativeFormat);
    settings_->setFallbacksEnabled(false);
    fileName_ = settings_->fileName();
#else
    // Per user: a file every user could write would let one user move
    // another's windows. The place QSettings itself gives the organisation
    // and application, named here so that the file is checked before
    // QSettings first reads it.
    open(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Halvorsand/Tonevault.conf"));
#endif
}

QSettingsStore::QSettingsStore(const QString& fileName) {
    open(fileName);
}

void QSettingsStore::open(const QString& fileName) {
    fileName_ = fileName;
#ifndef Q_OS_WIN
    unusable_ = unusableReason(fileName);
    if (!unusable_.empty())
        return;
#endif
    settings_ = std::make_unique<QSettings>(fileName, QSettings::NativeFormat);
    settings_->setFallbacksEnabled(false);
    // QSettings reads the file at the first question. It would write what
    // it read over a file it could not parse at its next sync: the file's
    // bytes are taken now, to be kept when the settings are saved.
    settings_->allKeys();
    if (settings_->status() == QSettings::FormatError) {
        try {
            unparsed_ = readFilePrefix(nativePath(fileName), SizeLimit);
        } catch (const FileError&) {
            unparsed_ = std::string();
        }
    }
}

bool QSettingsStore::keyExists() const {
    return settings_ && !settings_->childKeys().isEmpty();
}

std::optional<std::int32_t> QSettingsStore::readInteger(const QString& name) const {
    if (!settings_)
        return std::nullopt;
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
    if (settings_)
        settings_->setValue(name, static_cast<int>(value));
    written_.insert(name, value);
}

void QSettingsStore::commit() {
    if (!settings_)
        throw FileError(nativePath(fileName_), unusable_);
    if (unparsed_) {
        // The file had a line QSettings cannot parse, though it read every
        // other line. What it read goes into a fresh file with this run's
        // values; the file as it was is kept beside it, so that nothing the
        // user or another program put there is lost.
        QMap<QString, QVariant> kept;
        for (const QString& key : settings_->allKeys())
            if (!key.isEmpty()) // a line "=x" names no key
                kept.insert(key, settings_->value(key));
        for (auto it = written_.cbegin(); it != written_.cend(); ++it)
            kept.insert(it.key(), it.value());
        const QString file = settings_->fileName();
        writeFileAtomically(nativePath(file + QStringLiteral(".bad")), *unparsed_);
        unparsed_.reset();
        settings_.reset();
        QFile::remove(file);
        settings_ = std::make_unique<QSettings>(file, QSettings::NativeFormat);
        settings_->setFallbacksEnabled(false);
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            settings_->setValue(it.key(), it.value());
    }
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        throw FileError(nativePath(location()), writeFailureReason(*settings_));
}

QString QSettingsStore::location() const {
    return settings_ ? settings_->fileName() : fileName_;
}

} // namespace tonevault
