#include "ui/qt/aboutdlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>

#include <string_view>

#include "ui/qt/converterlayout.h"
#include "ui/qt/dialogunits.h"
#include "ui/qt/resources.h"

namespace codeforge {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("IDD_ABOUTBOX"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(
        QString::fromUtf8(kAboutCaption.data(), static_cast<qsizetype>(kAboutCaption.size())));
    setModal(true);
    setFont(templateFont());

    // The client area is 242 x 39 units; 39 units are 63.4 pixels at the
    // template font, one row short of the 64-pixel picture, so the box grows
    // to the picture rather than cutting its last row off.
    const QPixmap picture = aboutPicture();
    const QSize client =
        unitsToPixels(QSize(kAboutWidthUnits, kAboutHeightUnits), baseUnitsOf(font()))
            .expandedTo(picture.size());
    setFixedSize(client);

    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("IDB_ABOUT"));
    label->setPixmap(picture);
    label->setScaledContents(true);
    label->setGeometry(0, 0, client.width(), client.height());
}

void CAboutDlg::keyPressEvent(QKeyEvent* event)
{
    // There are no buttons, so Enter ends the box here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace codeforge
