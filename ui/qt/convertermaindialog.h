#pragma once

#include <QString>

#include <memory>

#include "ui/qt/converterdlg.h"
#include "ui/qt/romsession.h"

class QDragEnterEvent;
class QDropEvent;

namespace codeforge {

class CheatListWindow;

/// The program's main window: the converter dialog as it is, with a ROM
/// beside it and the cheat list behind its context menu. The context menu
/// gains Open ROM, Close ROM and Cheat List (Ctrl+L), and with a ROM open,
/// first, the byte the code shown replaces; the ROM Address and Value fields
/// show that byte as their tool tip. A ROM image or a cheat file dropped on
/// the window is opened. Everything else is CConverterDlg's.
class ConverterMainDialog : public CConverterDlg {
    Q_OBJECT
public:
    explicit ConverterMainDialog(QWidget* parent = nullptr);
    ~ConverterMainDialog() override;
    ConverterMainDialog(const ConverterMainDialog&) = delete;
    ConverterMainDialog& operator=(const ConverterMainDialog&) = delete;

    /// Opens a ROM image read-only in place of the one open: the title names
    /// it, and the mapping and speed buttons take its header's. A message box
    /// and false when it is no usable image; the window goes on as it was.
    bool openRom(const QString& path);
    /// Takes the emulator's code/data log at `path` for the open ROM; false,
    /// after saying why, when it cannot.
    bool openCodeLog(const QString& path);
    /// Forgets the ROM: the title and the fields' tool tips go back.
    void closeRom();
    /// Shows the cheat list window, made on first use.
    CheatListWindow& showCheatList();
    /// Opens a dropped file: a ROM image here, a cheat file in the cheat list.
    bool openDroppedFile(const QString& path);
    /// Puts a Game Genie code in the code field and runs DECODE.
    void decodeCode(const QString& code);

    [[nodiscard]] RomSession& romSession() { return m_rom; }
    /// The cheat list window, or nullptr before it was first shown.
    [[nodiscard]] CheatListWindow* cheatList() const { return m_cheatList.get(); }
    /// What the ROM holds where the code shown writes; "" without a ROM.
    [[nodiscard]] const QString& romByteText() const { return m_romByte; }

    /// Ends the window once the cheat list has let go of unsaved changes.
    void done(int result) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    /// Files dragged over the fields open here rather than as text.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onOpenRom();
    void onOpenCodeLog();
    void onRomOpened();
    void refreshRom();

    RomSession m_rom;
    std::unique_ptr<CheatListWindow> m_cheatList;
    QAction* m_openRomAction = nullptr;
    QAction* m_closeRomAction = nullptr;
    QAction* m_openLogAction = nullptr;
    QAction* m_cheatListAction = nullptr;
    QString m_romByte;
};

} // namespace codeforge
