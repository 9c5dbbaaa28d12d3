#pragma once

#include <QDialog>

class QKeyEvent;

namespace codeforge {

/// IDD_ABOUTBOX: the About picture and nothing else, modal over its parent.
/// Escape, Enter or the close box end it.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace codeforge
