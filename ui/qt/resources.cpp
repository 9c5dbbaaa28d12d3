#include "ui/qt/resources.h"

#include <QString>

namespace codeforge {

// The images are drawn at build time by ui/res/drawimages.cpp and compiled in
// under the prefix /codeforge.

QIcon mainFrameIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/codeforge/codeforge-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/codeforge/codeforge-32.png"), QSize(32, 32));
    return icon;
}

QPixmap aboutPicture()
{
    return {QStringLiteral(":/codeforge/about.png")};
}

} // namespace codeforge
