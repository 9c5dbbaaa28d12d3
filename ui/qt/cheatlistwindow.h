#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <optional>

#include "cheatfiles/cheatlist.h"
#include "cheattable/romapply.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTableView;
class QUndoStack;

namespace codeforge {

class CheatTableModel;
class RomSession;

/// The cheat list window: a cheat file's cheats in a table, one row per
/// cheat with what each code does, edited in place with undo; opened and
/// saved in every format the cheat file library writes; applied to the open
/// ROM as a patched copy, IPS or BPS. The conversions are the libraries'; the
/// rows are a CheatTableModel.
class CheatListWindow : public QMainWindow {
    Q_OBJECT
public:
    /// `rom` is the ROM the windows share; it must outlive this window.
    explicit CheatListWindow(RomSession& rom, QWidget* parent = nullptr);
    ~CheatListWindow() override;
    CheatListWindow(const CheatListWindow&) = delete;
    CheatListWindow& operator=(const CheatListWindow&) = delete;

    /// Reads a cheat file of any format in place of the list; a message box
    /// and false when it cannot be read or is no cheat file (the list stays).
    bool openFile(const QString& path);
    /// Writes the list to `path` as `format`, codes in the form chosen; asks
    /// first when the format cannot hold everything. False when not written.
    bool saveFile(const QString& path, CheatFormat format);
    /// Makes the patched copy of the open ROM, or a patch, at `path` and
    /// shows what each code did. False when nothing was written.
    bool applyToRom(const QString& path, PatchKind kind);
    /// Adds the cheats of `text` (lines of codes, or a cheat file) after the
    /// current row; false when it holds none.
    bool pasteText(const QString& text);
    /// Opens a ROM image for the list; a message box when it cannot.
    bool openRom(const QString& path);
    /// Asks what to do with unsaved changes: true when the list may go.
    bool maybeSave();

    [[nodiscard]] CheatTableModel& model() const { return *m_model; }
    /// The disassembly pane under the list.
    [[nodiscard]] const QPlainTextEdit& disassemblyPane() const { return *m_disassembly; }
    [[nodiscard]] QTableView* view() const { return m_view; }
    [[nodiscard]] QUndoStack& undoStack() const { return *m_undo; }
    /// The file the list was read from or last saved to; "" for a new list.
    [[nodiscard]] const QString& filePath() const { return m_path; }
    /// The form codes are written in when saving.
    [[nodiscard]] CodeChoice codeChoice() const;
    /// The files opened or saved last, newest first.
    [[nodiscard]] QStringList recentFiles() const;

signals:
    /// A row was double-clicked: its Game Genie code, for the converter.
    void decodeRequested(const QString& code);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createActions();
    void createMenus();
    void connectActions();
    void readSettings();
    void writeSettings() const;

    void onNew();
    void onOpen();
    bool onSave();
    bool onSaveAs();
    void onOpenRom();
    void onApply();
    void onRomInformation();
    void onFindInstructions();
    void onTryInEmulator();
    void onSearchStates();
    void onAdd();
    void onRemove();
    void onMove(int step);
    void onPaste();
    void onDoubleClicked(const QModelIndex& index);
    void onMappingChosen();
    void refreshMappingMenu();

    /// Fits the columns to their texts, none wider than a few codes.
    void fitColumns();
    void refreshContext();
    void refreshTitle();
    void refreshActions();
    void refreshDisassembly();
    void rememberFile(const QString& path);
    void refreshRecentMenu();
    [[nodiscard]] int currentRow() const;
    [[nodiscard]] std::optional<Mapping> chosenMapping() const;

    RomSession& m_rom;
    QUndoStack* m_undo = nullptr;
    CheatTableModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    QPlainTextEdit* m_disassembly = nullptr; ///< the code the current row's codes change
    QLabel* m_romLabel = nullptr;
    QString m_path;

    QAction* m_newAction = nullptr;
    QAction* m_openAction = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_saveAsAction = nullptr;
    QAction* m_closeAction = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QAction* m_addAction = nullptr;
    QAction* m_removeAction = nullptr;
    QAction* m_moveUpAction = nullptr;
    QAction* m_moveDownAction = nullptr;
    QAction* m_pasteAction = nullptr;
    QAction* m_openRomAction = nullptr;
    QAction* m_closeRomAction = nullptr;
    QAction* m_romInfoAction = nullptr;
    QAction* m_findAction = nullptr;
    QAction* m_tryAction = nullptr;
    QAction* m_searchAction = nullptr;
    QAction* m_applyAction = nullptr;
    QAction* m_fixChecksumAction = nullptr;
    QActionGroup* m_codeChoices = nullptr;
    QActionGroup* m_mappings = nullptr;
    QMenu* m_recentMenu = nullptr;
};

} // namespace codeforge
