#pragma once

#include <QFile>
#include <QString>

#include <filesystem>

// The crossing between the paths of the platform layer and the QString of the windows: file names in the
// system's own encoding on both sides.
inline QString fromPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(path.c_str());
#endif
}

inline std::filesystem::path toPath(const QString& path) {
#ifdef _WIN32
    return path.toStdWString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}
