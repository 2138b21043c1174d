#pragma once

// Header-only, for the Qt side of the program (windows, settings, desktop
// integration), where file names travel as QStrings.
#include <QFile>
#include <QString>
#include <QUrl>

#include <filesystem>

namespace tonevault {

// A file name from a dialog as the file system spells it.
inline std::filesystem::path nativePath(const QString& name) {
#ifdef _WIN32
    return std::filesystem::path(name.toStdWString());
#else
    const QByteArray bytes = QFile::encodeName(name);
    return std::filesystem::path(std::string(bytes.constData(), bytes.size()));
#endif
}

// A path as a dialog shows it. Only for showing and presetting: a name that is
// not valid in the locale's encoding does not survive the way back, so files
// are always opened by their path, never by this text.
inline QString qtFileName(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

// The local file a file: URL names, as the file system spells it. A file
// manager percent-encodes a name's bytes; decoding them as text
// (QUrl::toLocalFile()) would turn bytes that are not UTF-8 into U+FFFD and
// name another file, so the bytes are decoded here.
inline std::filesystem::path localFilePath(const QUrl& url) {
#ifdef _WIN32
    return std::filesystem::path(url.toLocalFile().toStdWString());
#else
    QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        bytes.prepend(QByteArrayLiteral("//") + url.host(QUrl::FullyEncoded).toLatin1());
    return std::filesystem::path(std::string(bytes.constData(), bytes.size()));
#endif
}

} // namespace tonevault
