#pragma once

// Header-only: only the layers that already speak Qt include it.
#include <QFile>
#include <QString>

#include <filesystem>

namespace tonevault {

// A file name from a dialog or the command line as the file system spells it.
inline std::filesystem::path nativePath(const QString& name) {
#ifdef _WIN32
    return std::filesystem::path(name.toStdWString());
#else
    const QByteArray bytes = QFile::encodeName(name);
    return std::filesystem::path(std::string(bytes.constData(), bytes.size()));
#endif
}

} // namespace tonevault
