/*
 * Converts texts between QString and the libraries' UTF-8 std::string, and file names between
 * QString and std::filesystem::path through UTF-16, and picks a local file out of a drag's data.
 */
#include "ui/qt/qttext.h"

#include <QMimeData>
#include <QUrl>

namespace codeforge {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toUtf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

std::filesystem::path toPath(const QString& path)
{
    return {path.toStdU16String()};
}

QString fromPath(const std::filesystem::path& path)
{
    return QString::fromStdU16String(path.u16string());
}

QString droppedLocalFile(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls()) {
        return {};
    }
    const QList<QUrl> urls = mime->urls();
    // URLs that are not local files are skipped, and an empty QString is returned when no URL is
    // local.
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return {};
}

} // namespace codeforge
