#pragma once

// Texts and file names between Qt and the libraries: the libraries keep
// texts as UTF-8 bytes and names as std::filesystem paths.

#include <QString>

class QMimeData;

#include <filesystem>
#include <string>
#include <string_view>

namespace codeforge {

/// A library text (UTF-8) as a QString.
QString fromUtf8(std::string_view text);

/// A QString as a library text (UTF-8).
std::string toUtf8(const QString& text);

/// A file name as a path.
std::filesystem::path toPath(const QString& path);

/// A path as a file name.
QString fromPath(const std::filesystem::path& path);

/// The first local file a drag carries; "" when it carries none.
QString droppedLocalFile(const QMimeData* mime);

} // namespace codeforge
