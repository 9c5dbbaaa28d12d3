#pragma once

#include <QIcon>
#include <QPixmap>

namespace codeforge {

/// IDR_MAINFRAME: the program's icon, 16 x 16 and 32 x 32.
QIcon mainFrameIcon();

/// IDB_ABOUT: the About picture, 363 x 64.
QPixmap aboutPicture();

} // namespace codeforge
