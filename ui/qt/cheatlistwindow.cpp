/*
 * A main window that edits a list of cheats in a table view over a CheatTableModel, with every
 * change recorded on a QUndoStack. The stack's clean state drives the title's modified mark and
 * the save prompt. Each row's codes are looked up against the ROM held by a shared RomSession. The
 * session's opened and changed signals refresh the mapping menu, the model's lookup context, the
 * enabled actions and the disassembly pane under the list. Files are read through the model, and
 * are written with writeCheats or patchRom and then writeFileAtomically. Window geometry, the
 * checksum switch and the recent files are kept in QSettings.
 */
#include "ui/qt/cheatlistwindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QUndoStack>

#include <algorithm>
#include <array>

#include "cheatfiles/cheatfile.h"
#include "cheattable/cheatdocument.h"
#include "emu/run.h"
#include "files/files.h"
#include "opcodes/opdetails.h"
#include "ui/qt/cheattablemodel.h"
#include "ui/qt/finddialog.h"
#include "ui/qt/qttext.h"
#include "ui/qt/rominfodialog.h"
#include "ui/qt/romsession.h"
#include "ui/qt/searchdialog.h"
#include "ui/qt/trydialog.h"

namespace codeforge {

namespace {

/// How many files File > Open Recent lists.
constexpr qsizetype kRecentFiles = 8;

/// A format the save dialog offers: its name for people, its filter and the
/// suffix it adds.
struct FormatFilter {
    CheatFormat format;
    const char* title;
    const char* filter;
    const char* suffix;
};

// Save As maps the chosen filter back to this array by its position, so the filters and the array
// must stay in the same order. Three formats share the cht suffix, which is why the filter text,
// not the suffix, picks the format.
constexpr std::array<FormatFilter, 5> kFormatFilters{{
    {CheatFormat::RetroArch, "RetroArch", "RetroArch cheats (*.cht)", "cht"},
    {CheatFormat::Snes9xText, "snes9x", "snes9x 1.56 and later cheats (*.cht)", "cht"},
    {CheatFormat::Snes9xBinary, "snes9x binary", "snes9x binary cheats, older versions (*.cht)",
     "cht"},
    {CheatFormat::Bsnes, "bsnes", "bsnes cheats (*.bml)", "bml"},
    {CheatFormat::Plain, "plain list", "Plain list of codes (*.txt)", "txt"},
}};

/// No column is made wider than this by fitting it to its texts; the last
/// one (the notes) takes what is left.
constexpr int kWidestColumn = 190;

// Returns the translated title, or an empty QString for a format that has no entry in the table.
QString formatTitle(CheatFormat format)
{
    for (const FormatFilter& entry : kFormatFilters) {
        if (entry.format == format) {
            return QCoreApplication::translate("CheatListWindow", entry.title);
        }
    }
    return {};
}

/// A file Apply to ROM writes: its filter and suffix.
struct PatchFilter {
    PatchKind kind;
    const char* filter;
    const char* suffix;
};

// onApply also maps the chosen filter back by position, and the first entry, a patched copy, is
// the one preselected.
constexpr std::array<PatchFilter, 3> kPatchFilters{{
    {PatchKind::Copy, "Patched copy of the ROM (*.sfc *.smc)", "sfc"},
    {PatchKind::Ips, "IPS patch (*.ips)", "ips"},
    {PatchKind::Bps, "BPS patch (*.bps)", "bps"},
}};

/// The forms Save can write codes in.
struct CodeChoiceEntry {
    CodeChoice choice;
    const char* text;
};

// Each action's data holds the choice as an int, which codeChoice casts back. Only Default starts
// checked.
constexpr std::array<CodeChoiceEntry, 5> kCodeChoices{{
    {CodeChoice::Default, "As the &Format Reads Them"},
    {CodeChoice::GameGenie, "&Game Genie Where They Reach ROM"},
    {CodeChoice::ActionReplay, "&Action Replay"},
    {CodeChoice::Raw, "&Raw (address=value)"},
    {CodeChoice::Keep, "As &Written"},
}};

/// The mappings codes can be read by when no ROM is open.
struct MappingEntry {
    std::optional<Mapping> mapping;
    const char* text;
};

// An action's data is its index into this array, because the optional mapping cannot be stored as
// an int. The first entry's text is replaced while a ROM is open.
const std::array<MappingEntry, 9> kMappingEntries{{
    {std::nullopt, "&Guessed from Each Address"},
    {Mapping::LoRom, "&LoRom"},
    {Mapping::HiRom, "&HiRom"},
    {Mapping::ExLoRom, "E&xLoRom"},
    {Mapping::ExHiRom, "Ex&HiRom"},
    {Mapping::Sa1, "SA-&1 Cartridge"},
    {Mapping::SuperFx, "Super &FX Cartridge"},
    {Mapping::Sdd1, "S-&DD1 Cartridge"},
    {Mapping::Spc7110, "S&PC7110 Cartridge"},
}};

// Every call builds a new QSettings on the same organisation and application names, so all callers
// share one store.
QSettings settings()
{
    return QSettings(QStringLiteral("codeforge"), QStringLiteral("codeforge"));
}

// Joins the texts with newlines; an empty vector gives an empty string.
QString lines(const std::vector<std::string>& texts)
{
    QStringList out;
    for (const std::string& text : texts) {
        out << fromUtf8(text);
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace

CheatListWindow::CheatListWindow(RomSession& rom, QWidget* parent)
    : QMainWindow(parent), m_rom(rom), m_undo(new QUndoStack(this)),
      m_model(new CheatTableModel(*m_undo, this)), m_view(new QTableView(this)),
      m_romLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("CheatList"));
    setAcceptDrops(true);

    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                            QAbstractItemView::SelectedClicked);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->horizontalHeader()->setStretchLastSection(true);
    // Rows are six pixels taller than a line of the view's font.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    // Under the list, the game's code the current row's codes change.
    m_disassembly = new QPlainTextEdit(this);
    m_disassembly->setObjectName(QStringLiteral("disassembly"));
    m_disassembly->setReadOnly(true);
    m_disassembly->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_disassembly->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_view);
    split->addWidget(m_disassembly);
    // When the window is resized, the list takes three shares of the height for every share the
    // disassembly takes.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);
    statusBar()->addPermanentWidget(m_romLabel);

    // The order matters. The menus add the actions made first. readSettings fills m_recentMenu,
    // which createMenus makes. refreshContext reads the Find shortcut and the mapping group.
    createActions();
    createMenus();
    connectActions();
    readSettings();
    refreshContext();
    refreshTitle();
}

CheatListWindow::~CheatListWindow()
{
    // The undo stack, a child, says it is clean again while QObject deletes
    // it; by then this window is only a QWidget, so nothing may reach its
    // slots any more.
    m_undo->disconnect(this);
}

void CheatListWindow::createActions()
{
    QStyle* look = style();
    // Each action is also added to the window itself, so its shortcut works while the window is
    // active even when no toolbar shows it.
    auto make = [this](const QString& text, const QList<QKeySequence>& keys, const char* name) {
        auto* action = new QAction(text, this);
        action->setShortcuts(keys);
        action->setObjectName(QLatin1String(name));
        addAction(action);
        return action;
    };
    // Every binding the platform gives a standard key (Redo: Ctrl+Y and
    // Ctrl+Shift+Z), not only its first.
    auto keys = [](QKeySequence::StandardKey key) { return QKeySequence::keyBindings(key); };
    m_newAction = make(tr("&New"), keys(QKeySequence::New), "new");
    m_openAction = make(tr("&Open..."), keys(QKeySequence::Open), "open");
    m_openAction->setIcon(look->standardIcon(QStyle::SP_DialogOpenButton));
    m_saveAction = make(tr("&Save"), keys(QKeySequence::Save), "save");
    m_saveAction->setIcon(look->standardIcon(QStyle::SP_DialogSaveButton));
    // Qt's standard Save As key is empty outside GNOME and Xfce.
    QList<QKeySequence> saveAsKeys = keys(QKeySequence::SaveAs);
    // Ctrl+Shift+S is appended only when the platform's binding lacks it, so it is never bound
    // twice.
    if (!saveAsKeys.contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S))) {
        saveAsKeys.append(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    }
    m_saveAsAction = make(tr("Save &As..."), saveAsKeys, "saveAs");
    m_saveAsAction->setIcon(look->standardIcon(QStyle::SP_DriveFDIcon));
    m_closeAction = make(tr("&Close"), keys(QKeySequence::Close), "close");

    // QUndoStack keeps these actions enabled only when there is something to undo or redo, and
    // puts the command's text after the prefix.
    m_undoAction = m_undo->createUndoAction(this, tr("&Undo"));
    m_undoAction->setShortcuts(QKeySequence::Undo);
    m_undoAction->setObjectName(QStringLiteral("undo"));
    m_redoAction = m_undo->createRedoAction(this, tr("&Redo"));
    m_redoAction->setShortcuts(QKeySequence::Redo);
    m_redoAction->setObjectName(QStringLiteral("redo"));
    addAction(m_undoAction);
    addAction(m_redoAction);
    m_addAction = make(tr("&Add Cheat"), {QKeySequence(Qt::Key_Insert)}, "add");
    m_removeAction = make(tr("Re&move"), keys(QKeySequence::Delete), "remove");
    m_moveUpAction = make(tr("Move &Up"), {QKeySequence(Qt::CTRL | Qt::Key_Up)}, "moveUp");
    m_moveDownAction = make(tr("Move &Down"), {QKeySequence(Qt::CTRL | Qt::Key_Down)}, "moveDown");
    m_pasteAction = make(tr("&Paste Codes"), keys(QKeySequence::Paste), "paste");

    m_openRomAction = make(tr("Open &ROM..."), {QKeySequence(Qt::CTRL | Qt::Key_R)}, "openRom");
    m_openRomAction->setIcon(look->standardIcon(QStyle::SP_DirOpenIcon));
    m_closeRomAction = make(tr("&Close ROM"), {}, "closeRom");
    m_romInfoAction = make(tr("ROM &Information..."), {}, "romInformation");
    m_findAction = make(tr("&Find the Instructions Behind a RAM Code..."),
                        {QKeySequence(Qt::CTRL | Qt::Key_F)}, "findInstructions");
    m_tryAction =
        make(tr("&Try in an Emulator..."), {QKeySequence(Qt::CTRL | Qt::Key_T)}, "tryInEmulator");
    m_searchAction = make(tr("Cheat &Search Over States..."), {}, "searchStates");
    m_applyAction = make(tr("Apply to ROM..."), {}, "apply");
    m_applyAction->setIcon(look->standardIcon(QStyle::SP_DialogApplyButton));
    m_fixChecksumAction = make(tr("&Fix the Checksum When Applying"), {}, "fixChecksum");
    m_fixChecksumAction->setCheckable(true);

    // A QActionGroup is exclusive by default, so exactly one choice stays checked.
    m_codeChoices = new QActionGroup(this);
    for (const CodeChoiceEntry& entry : kCodeChoices) {
        QAction* action = m_codeChoices->addAction(tr(entry.text));
        action->setCheckable(true);
        action->setData(static_cast<int>(entry.choice));
        action->setChecked(entry.choice == CodeChoice::Default);
    }
    m_mappings = new QActionGroup(this);
    // The index, not the mapping, is stored; chosenMapping reads the entry back by it.
    for (std::size_t i = 0; i < kMappingEntries.size(); ++i) {
        QAction* action = m_mappings->addAction(tr(kMappingEntries[i].text));
        action->setCheckable(true);
        action->setData(static_cast<int>(i));
        action->setChecked(i == 0);
    }
}

void CheatListWindow::createMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(m_newAction);
    file->addAction(m_openAction);
    m_recentMenu = file->addMenu(tr("Open &Recent"));
    file->addSeparator();
    file->addAction(m_saveAction);
    file->addAction(m_saveAsAction);
    // The submenu shows the same grouped actions, so checking one here changes what codeChoice
    // returns.
    QMenu* codes = file->addMenu(tr("Write Codes As"));
    codes->addActions(m_codeChoices->actions());
    file->addSeparator();
    file->addAction(m_closeAction);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(m_undoAction);
    edit->addAction(m_redoAction);
    edit->addSeparator();
    edit->addAction(m_addAction);
    edit->addAction(m_removeAction);
    edit->addAction(m_moveUpAction);
    edit->addAction(m_moveDownAction);
    edit->addSeparator();
    edit->addAction(m_pasteAction);

    QMenu* mapping = menuBar()->addMenu(tr("&Mapping"));
    mapping->addActions(m_mappings->actions());

    QMenu* romMenu = menuBar()->addMenu(tr("&ROM"));
    romMenu->addAction(m_openRomAction);
    romMenu->addAction(m_closeRomAction);
    romMenu->addAction(m_romInfoAction);
    romMenu->addAction(m_findAction);
    romMenu->addAction(m_tryAction);
    romMenu->addAction(m_searchAction);
    romMenu->addSeparator();
    romMenu->addAction(m_applyAction);
    romMenu->addAction(m_fixChecksumAction);

    QToolBar* tools = addToolBar(tr("Cheat List"));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->setMovable(false);
    tools->addAction(m_openAction);
    tools->addAction(m_saveAction);
    tools->addAction(m_saveAsAction);
    tools->addSeparator();
    tools->addAction(m_openRomAction);
    tools->addAction(m_applyAction);
}

void CheatListWindow::connectActions()
{
    connect(m_newAction, &QAction::triggered, this, &CheatListWindow::onNew);
    connect(m_openAction, &QAction::triggered, this, &CheatListWindow::onOpen);
    connect(m_saveAction, &QAction::triggered, this, &CheatListWindow::onSave);
    connect(m_saveAsAction, &QAction::triggered, this, &CheatListWindow::onSaveAs);
    connect(m_closeAction, &QAction::triggered, this, &QWidget::close);
    connect(m_addAction, &QAction::triggered, this, &CheatListWindow::onAdd);
    connect(m_removeAction, &QAction::triggered, this, &CheatListWindow::onRemove);
    connect(m_moveUpAction, &QAction::triggered, this, [this] { onMove(-1); });
    connect(m_moveDownAction, &QAction::triggered, this, [this] { onMove(1); });
    connect(m_pasteAction, &QAction::triggered, this, &CheatListWindow::onPaste);
    connect(m_openRomAction, &QAction::triggered, this, &CheatListWindow::onOpenRom);
    // Close ROM goes straight to the session; this window then refreshes through the session's
    // changed signal.
    connect(m_closeRomAction, &QAction::triggered, &m_rom, &RomSession::close);
    connect(m_romInfoAction, &QAction::triggered, this, &CheatListWindow::onRomInformation);
    connect(m_findAction, &QAction::triggered, this, &CheatListWindow::onFindInstructions);
    connect(m_tryAction, &QAction::triggered, this, &CheatListWindow::onTryInEmulator);
    connect(m_searchAction, &QAction::triggered, this, &CheatListWindow::onSearchStates);
    // A row's own actions on its context menu.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu appears only over a row. That row becomes current first, so Find and Try act on the
    // row that was clicked.
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        const QModelIndex index = m_view->indexAt(at);
        if (!index.isValid()) {
            return;
        }
        m_view->setCurrentIndex(index);
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("rowMenu"));
        menu.addAction(m_findAction);
        menu.addAction(m_tryAction);
        menu.exec(m_view->viewport()->mapToGlobal(at));
    });
    connect(m_applyAction, &QAction::triggered, this, &CheatListWindow::onApply);
    connect(m_mappings, &QActionGroup::triggered, this, &CheatListWindow::onMappingChosen);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &CheatListWindow::onDoubleClicked);
    connect(m_undo, &QUndoStack::cleanChanged, this, &CheatListWindow::refreshTitle);
    // A newly opened ROM resets the mapping menu, while any change to the session rebuilds the
    // context the model looks codes up in.
    connect(&m_rom, &RomSession::opened, this, &CheatListWindow::refreshMappingMenu);
    connect(&m_rom, &RomSession::changed, this, &CheatListWindow::refreshContext);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CheatListWindow::refreshActions);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CheatListWindow::refreshDisassembly);
    // Model signals keep the enabled actions and the listing in step with edits, pastes, removals
    // and newly read files.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &CheatListWindow::refreshDisassembly);
    connect(m_model, &QAbstractItemModel::modelReset, this, &CheatListWindow::refreshDisassembly);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &CheatListWindow::refreshActions);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &CheatListWindow::refreshActions);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &CheatListWindow::refreshActions);
    connect(m_model, &QAbstractItemModel::modelReset, this, &CheatListWindow::refreshActions);
}

void CheatListWindow::readSettings()
{
    QSettings stored = settings();
    // restoreGeometry fails when nothing is stored yet, so the first run opens at 960 by 420.
    if (!restoreGeometry(stored.value(QStringLiteral("cheatList/geometry")).toByteArray())) {
        resize(960, 420);
    }
    // A missing value converts to false, so the checksum switch starts off.
    m_fixChecksumAction->setChecked(stored.value(QStringLiteral("cheatList/fixChecksum")).toBool());
    refreshRecentMenu();
}

void CheatListWindow::writeSettings() const
{
    QSettings stored = settings();
    stored.setValue(QStringLiteral("cheatList/geometry"), saveGeometry());
    stored.setValue(QStringLiteral("cheatList/fixChecksum"), m_fixChecksumAction->isChecked());
}

QStringList CheatListWindow::recentFiles() const
{
    return settings().value(QStringLiteral("cheatList/recentFiles")).toStringList();
}

// The path is stored absolute and moved to the front, with any earlier copy removed and the list
// capped at eight. Reopening the third file puts it first, and a ninth distinct file drops the
// oldest.
void CheatListWindow::rememberFile(const QString& path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    QStringList files = recentFiles();
    files.removeAll(full);
    files.prepend(full);
    while (files.size() > kRecentFiles) {
        files.removeLast();
    }
    settings().setValue(QStringLiteral("cheatList/recentFiles"), files);
    refreshRecentMenu();
}

void CheatListWindow::refreshRecentMenu()
{
    // The menu is rebuilt from settings each time. Each lambda captures its path by value, so the
    // path survives the loop.
    m_recentMenu->clear();
    const QStringList files = recentFiles();
    for (const QString& file : files) {
        QAction* action = m_recentMenu->addAction(QFileInfo(file).fileName());
        action->setToolTip(file);
        connect(action, &QAction::triggered, this, [this, file] { openFile(file); });
    }
    m_recentMenu->setEnabled(!files.isEmpty());
}

CodeChoice CheatListWindow::codeChoice() const
{
    const QAction* checked = m_codeChoices->checkedAction();
    // With nothing checked, Default is used.
    return checked ? static_cast<CodeChoice>(checked->data().toInt()) : CodeChoice::Default;
}

std::optional<Mapping> CheatListWindow::chosenMapping() const
{
    const QAction* checked = m_mappings->checkedAction();
    // at() throws if the stored index is outside the table rather than reading past it.
    return checked ? kMappingEntries.at(static_cast<std::size_t>(checked->data().toInt())).mapping
                   : std::nullopt;
}

int CheatListWindow::currentRow() const
{
    const QModelIndex current = m_view->currentIndex();
    // Returns -1 when no cell is current, which every caller tests for before indexing the table.
    return current.isValid() ? current.row() : -1;
}

// Builds a fresh context on each call from the menu's mapping, the open ROM or null, the opcode
// lookup and the Find shortcut in the platform's own notation. The Original column is hidden when
// no ROM is open.
void CheatListWindow::refreshContext()
{
    const workspace::RomWorkspace* rom = m_rom.rom();
    CheatContext context;
    context.mapping = chosenMapping();
    context.rom = rom;
    context.lookup = [](std::string value) { return op2details(std::move(value)); };
    context.findKey = toUtf8(m_findAction->shortcut().toString(QKeySequence::NativeText));
    m_model->setContext(std::move(context));
    m_view->setColumnHidden(static_cast<int>(CheatColumn::Original), rom == nullptr);
    // Named nothing, a ROM's codes follow its header; other codes, their
    // addresses.
    m_mappings->actions().front()->setText(rom ? tr("From the ROM's &Header")
                                               : tr(kMappingEntries.front().text));
    if (rom) {
        m_romLabel->setText(tr("ROM: %1 (%2, %3)")
                                .arg(fromUtf8(rom->title()), fromUtf8(mappingTitle(rom->mapping())),
                                     rom->speed() == Speed::FastRom ? QStringLiteral("FastRom")
                                                                    : QStringLiteral("SlowRom")));
        m_romLabel->setToolTip(fromPath(rom->path()));
    } else {
        m_romLabel->setText(tr("No ROM open"));
        m_romLabel->setToolTip({});
    }
    // The ROM's presence and its tracing state may have changed, so the actions and the listing
    // are redone as well.
    refreshActions();
    refreshDisassembly();
}

// Without a ROM, the chosen mapping changes only how the model reads addresses. With one, the
// session places the ROM by it. If that fails, the message stays for eight seconds and the menu is
// set back to what the ROM is read by.
void CheatListWindow::onMappingChosen()
{
    if (!m_rom.rom()) {
        refreshContext();
        return;
    }
    const QString error = m_rom.setMapping(chosenMapping());
    if (!error.isEmpty()) {
        statusBar()->showMessage(error, 8000);
        refreshMappingMenu();
        return;
    }
    const workspace::RomWorkspace* rom = m_rom.rom();
    const QString read = tr("Codes are read as %1").arg(fromUtf8(mappingTitle(rom->mapping())));
    // The image's own warnings were told when it opened.
    const std::vector<std::string> placed = rom->placementWarnings();
    // Placement warnings are joined onto the same status line with semicolons. For example: "Codes
    // are read as LoRom; LoRom named, but the header says HiRom".
    statusBar()->showMessage(
        placed.empty() ? read
                       : read + QStringLiteral("; ") +
                             lines(placed).replace(QLatin1Char('\n'), QStringLiteral("; ")),
        8000);
}

// setChecked emits toggled, not triggered, so checking an action here does not call
// onMappingChosen again.
void CheatListWindow::refreshMappingMenu()
{
    // A new ROM follows its header; one without a header, the mapping it
    // was opened with.
    const workspace::RomWorkspace* rom = m_rom.rom();
    const bool header = !rom || rom->image().report().headerFound;
    for (QAction* action : m_mappings->actions()) {
        const auto& entry = kMappingEntries.at(static_cast<std::size_t>(action->data().toInt()));
        // rom is dereferenced only when header is false, and header can be false only when a ROM
        // is open.
        if (header ? !entry.mapping : entry.mapping == rom->mapping()) {
            action->setChecked(true);
        }
    }
}

void CheatListWindow::fitColumns()
{
    // Every column but the last is fitted to its contents and then capped at kWidestColumn; the
    // last column stretches over what is left.
    m_view->resizeColumnsToContents();
    for (int column = 0; column + 1 < m_model->columnCount(); ++column) {
        m_view->setColumnWidth(column, std::min(m_view->columnWidth(column), kWidestColumn));
    }
}

void CheatListWindow::refreshTitle()
{
    const QString name = m_path.isEmpty() ? tr("Untitled") : QFileInfo(m_path).fileName();
    // Qt replaces the [*] placeholder with its modified mark while the undo stack is not clean.
    setWindowTitle(tr("%1[*] - Cheat List - Codeforge").arg(name));
    setWindowModified(!m_undo->isClean());
}

void CheatListWindow::refreshActions()
{
    const bool rom = m_rom.rom() != nullptr;
    const int row = currentRow();
    m_closeRomAction->setEnabled(rom);
    m_romInfoAction->setEnabled(rom);
    // Find needs an open ROM whose trace has finished, and a current row with at least one work
    // RAM code.
    m_findAction->setEnabled(rom && !m_rom.tracing() && row >= 0 &&
                             !m_model->table().ramCodes(static_cast<std::size_t>(row)).empty());
    m_tryAction->setEnabled(rom && row >= 0 &&
                            !m_model->table().row(static_cast<std::size_t>(row)).codes.empty());
    m_applyAction->setEnabled(rom);
    m_removeAction->setEnabled(row >= 0);
    m_moveUpAction->setEnabled(row > 0);
    // Move Down needs a row below the current one.
    m_moveDownAction->setEnabled(row >= 0 && row + 1 < m_model->rowCount());
}

// The pane shows the first case that applies, in this order: no ROM, a trace in progress, no
// current row, a row that changes no ROM code, or the listing itself.
void CheatListWindow::refreshDisassembly()
{
    const int row = currentRow();
    if (m_rom.rom() == nullptr) {
        m_disassembly->setPlainText(tr("Open a ROM image to see the game's code each cheat "
                                       "changes."));
        return;
    }
    if (m_rom.tracing()) {
        m_disassembly->setPlainText(tr("Tracing the game's code\u2026"));
        return;
    }
    const std::string listing =
        row >= 0 ? m_model->table().disassembly(static_cast<std::size_t>(row)) : std::string();
    m_disassembly->setPlainText(row < 0 ? tr("Select a cheat to see the game's code it changes.")
                                : listing.empty()
                                    ? tr("No code of this cheat changes the ROM's code.")
                                    : fromUtf8(listing));
}

// Returns true when the caller may go on. Save returns what onSave returns, so a cancelled Save As
// counts as Cancel. Discard gives true, and Cancel or closing the box gives false.
bool CheatListWindow::maybeSave()
{
    if (m_undo->isClean()) {
        return true;
    }
    const auto answer = QMessageBox::warning(
        this, tr("Cheat List"), tr("The cheat list has been changed. Save the changes?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save) {
        return onSave();
    }
    return answer == QMessageBox::Discard;
}

void CheatListWindow::onNew()
{
    if (!maybeSave()) {
        return;
    }
    // The undo history is cleared with the list, so nothing can be undone back into the previous
    // list, and the empty list starts clean.
    m_model->assign({});
    m_undo->clear();
    m_path.clear();
    refreshTitle();
}

bool CheatListWindow::openFile(const QString& path)
{
    // The save prompt comes before reading, so a Cancel leaves the current list as it was.
    if (!maybeSave()) {
        return false;
    }
    const std::filesystem::path file = toPath(path);
    const Result<std::vector<char>> read = readWholeFile(file, kMaxCheatFileSize);
    if (!read) {
        QMessageBox::warning(this, tr("Open Cheat File"), fromUtf8(read.message()));
        return false;
    }
    // The model gets the text and the file's name without its folder.
    const OpenedCheats cheats =
        m_model->read(std::string_view(read->data(), read->size()), file.filename().string());
    if (!cheats.usable) {
        // An unusable file with no problems listed is reported with an empty reason.
        const std::string reason = cheats.problems.empty() ? "" : cheats.problems.front().message;
        QMessageBox::warning(this, tr("Open Cheat File"),
                             tr("%1: %2").arg(QDir::toNativeSeparators(path), fromUtf8(reason)));
        return false;
    }
    // The undo history is cleared only once a usable file has been read, so the new list starts
    // clean.
    m_undo->clear();
    m_path = path;
    rememberFile(path);
    refreshTitle();
    fitColumns();
    const std::size_t count = m_model->table().size();
    const QString format = formatTitle(m_model->table().format());
    statusBar()->showMessage(count == 1
                                 ? tr("Read 1 cheat from a %1 file").arg(format)
                                 : tr("Read %1 cheats from a %2 file").arg(count).arg(format),
                             5000);
    if (!cheats.problems.empty()) {
        QStringList problems;
        for (const CheatDiagnostic& problem : cheats.problems) {
            problems << (problem.line == 0
                             ? fromUtf8(problem.message)
                             : tr("Line %1: %2").arg(problem.line).arg(fromUtf8(problem.message)));
        }
        QMessageBox box(QMessageBox::Warning, tr("Open Cheat File"),
                        tr("%1 was read, with problems:").arg(QFileInfo(path).fileName()),
                        QMessageBox::Ok, this);
        box.setInformativeText(problems.join(QLatin1Char('\n')));
        box.exec();
    }
    return true;
}

void CheatListWindow::onOpen()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open Cheat File"), QFileInfo(m_path).absolutePath(),
                                     tr("Cheat files (*.cht *.bml *.txt);;All files (*)"));
    if (!path.isEmpty()) {
        openFile(path);
    }
}

bool CheatListWindow::saveFile(const QString& path, CheatFormat format)
{
    const workspace::RomWorkspace* rom = m_rom.rom();
    // Codes are written by the open ROM's mapping, or by the menu's choice when no ROM is open.
    const std::optional<Mapping> mapping = rom ? std::optional(rom->mapping()) : chosenMapping();
    // Numbered by row, so that what is not written as asked names its row.
    const CheatWriteResult written =
        writeCheats(m_model->table(), format, codeChoice(), mapping, CheatNumbers::Rows);
    // Each kept diagnostic's line is a row number because the cheats were numbered by row. Cancel
    // is the default button, so Enter does not save a list that loses something.
    if (!written.kept.empty()) {
        QStringList kept;
        for (const CheatDiagnostic& diagnostic : written.kept) {
            kept << tr("Row %1: %2").arg(diagnostic.line).arg(fromUtf8(diagnostic.message));
        }
        QMessageBox box(QMessageBox::Warning, tr("Save Cheat File"),
                        tr("A %1 file cannot hold everything in this list as asked. Save it "
                           "anyway?")
                            .arg(formatTitle(format)),
                        QMessageBox::Save | QMessageBox::Cancel, this);
        box.setObjectName(QStringLiteral("keptWarning"));
        box.setInformativeText(kept.join(QLatin1Char('\n')));
        box.setDefaultButton(QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Save) {
            return false;
        }
    }
    // Never over the ROM the list is looked up in.
    std::vector<std::filesystem::path> inputs;
    if (rom) {
        inputs.push_back(rom->path());
    }
    const Result<void> saved = writeFileAtomically(
        toPath(path), std::span<const char>(written.bytes.data(), written.bytes.size()), inputs);
    if (!saved) {
        QMessageBox::warning(this, tr("Save Cheat File"), fromUtf8(saved.message()));
        return false;
    }
    // Only after a successful write do the path and format change and the stack go clean. Going
    // clean clears the title mark through cleanChanged.
    m_path = path;
    m_model->setFormat(format);
    m_undo->setClean();
    rememberFile(path);
    refreshTitle();
    statusBar()->showMessage(tr("Saved as a %1 file").arg(formatTitle(format)), 5000);
    return true;
}

bool CheatListWindow::onSave()
{
    // An untitled list goes through Save As; otherwise the file is saved in the format it was read
    // in.
    if (m_path.isEmpty()) {
        return onSaveAs();
    }
    return saveFile(m_path, m_model->table().format());
}

bool CheatListWindow::onSaveAs()
{
    QStringList filters;
    QString selected;
    // The filter of the list's current format is preselected.
    for (const FormatFilter& entry : kFormatFilters) {
        filters << tr(entry.filter);
        if (entry.format == m_model->table().format()) {
            selected = filters.back();
        }
    }
    QString path = QFileDialog::getSaveFileName(this, tr("Save Cheat File As"), m_path,
                                                filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty()) {
        return false;
    }
    // indexOf gives -1 if the dialog returns a filter that is not in the list; that is clamped to
    // 0, the RetroArch entry.
    const auto chosen = static_cast<std::size_t>(std::max<qsizetype>(0, filters.indexOf(selected)));
    const FormatFilter& format = kFormatFilters.at(chosen);
    // A suffix is added only when none was typed, so "lives" saved as bsnes becomes "lives.bml".
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QLatin1Char('.') + QLatin1String(format.suffix);
    }
    // A typed extension of another format wins over the type left as it was;
    // the status bar names the format written.
    return saveFile(path, formatForFileName(toUtf8(QFileInfo(path).fileName()), format.format));
}

bool CheatListWindow::openRom(const QString& path)
{
    const std::optional<Mapping> chosen = chosenMapping();
    // The menu's mapping goes to the session, or LoRom when the menu reads each address, always
    // with SlowRom.
    const QString error = m_rom.open(path, chosen.value_or(Mapping::LoRom), Speed::SlowRom);
    if (!error.isEmpty()) {
        QMessageBox::warning(this, tr("Open ROM"), error);
        return false;
    }
    // All of the ROM's warnings are shown together in one box, one per line.
    if (!m_rom.rom()->warnings().empty()) {
        QMessageBox::information(this, tr("Open ROM"), lines(m_rom.rom()->warnings()));
    }
    return true;
}

void CheatListWindow::onOpenRom()
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open ROM"), {}, tr("SNES ROM images (*.sfc *.smc *.swc *.fig);;All files (*)"));
    if (!path.isEmpty()) {
        openRom(path);
    }
}

void CheatListWindow::onRomInformation()
{
    if (!m_rom.rom()) {
        return;
    }
    RomInformationDialog dialog(m_rom, m_model->table().romMarks(), this);
    dialog.exec();
}

void CheatListWindow::onFindInstructions()
{
    const workspace::RomWorkspace* rom = m_rom.rom();
    const int row = currentRow();
    // Find needs a finished trace, so this returns quietly while the ROM is still tracing.
    if (!rom || !rom->traced() || row < 0) {
        return;
    }
    const auto index = static_cast<std::size_t>(row);
    const std::vector<Cheat> ram = m_model->table().ramCodes(index);
    if (ram.empty()) {
        statusBar()->showMessage(tr("This cheat has no work RAM code"), 5000);
        return;
    }
    FindInstructionsDialog dialog(*rom, m_model->table().row(index).entry, ram, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    std::vector<CheatEntry> cheats = dialog.chosen();
    if (cheats.empty()) {
        return;
    }
    const int count = static_cast<int>(cheats.size());
    // The chosen cheats go in after the current row as one undoable command, and the first of them
    // becomes current.
    m_model->insertCheats(row + 1, std::move(cheats), tr("Add Found Codes"));
    fitColumns();
    m_view->setCurrentIndex(m_model->index(row + 1, static_cast<int>(CheatColumn::Code)));
    statusBar()->showMessage(count == 1 ? tr("Added 1 cheat") : tr("Added %1 cheats").arg(count),
                             5000);
}

void CheatListWindow::onTryInEmulator()
{
    const workspace::RomWorkspace* rom = m_rom.rom();
    const int row = currentRow();
    if (!rom || row < 0) {
        return;
    }
    // Cores are checked before any bytes are copied for the dialog.
    if (!emu::canLoadCores()) {
        QMessageBox::information(this, tr("Try in an Emulator"), fromUtf8(emu::kNoCoresHere));
        return;
    }
    const CheatRow& cheat = m_model->table().row(static_cast<std::size_t>(row));
    std::vector<std::string> codes;
    for (const EntryCode& code : cheat.codes) {
        codes.push_back(code.text);
    }
    // The dialog gets its own copy of the ROM's bytes as unsigned bytes, and the row's codes as
    // their written text.
    TryDialog dialog(std::vector<std::uint8_t>(rom->bytes().begin(), rom->bytes().end()),
                     std::move(codes), fromUtf8(cheat.entry.description), this);
    dialog.exec();
}

void CheatListWindow::onSearchStates()
{
    if (!emu::canLoadCores()) {
        QMessageBox::information(this, tr("Cheat Search Over States"), fromUtf8(emu::kNoCoresHere));
        return;
    }
    const workspace::RomWorkspace* rom = m_rom.rom();
    // The search also opens without a ROM, with no bytes.
    SearchStatesDialog dialog(
        rom ? std::vector<std::uint8_t>(rom->bytes().begin(), rom->bytes().end())
            : std::vector<std::uint8_t>{},
        this);
    dialog.exec();
}

bool CheatListWindow::applyToRom(const QString& path, PatchKind kind)
{
    const workspace::RomWorkspace* rom = m_rom.rom();
    if (!rom) {
        QMessageBox::warning(this, tr("Apply to ROM"), tr("Open a ROM first."));
        return false;
    }
    const report::RomPatch patch =
        patchRom(*rom, m_model->table(), kind, m_fixChecksumAction->isChecked());
    // Without an applied record there is nothing to summarise, so only the patch's message is
    // shown.
    if (!patch.applied) {
        QMessageBox::warning(this, tr("Apply to ROM"), fromUtf8(patch.message()));
        return false;
    }
    report::ApplyRecord summary(*patch.applied, patch.refused);
    // Skipped codes are listed first, followed by the warnings.
    std::vector<std::string> told = summary.skipped();
    for (std::string& warning : summary.warnings()) {
        told.push_back(std::move(warning));
    }
    if (!patch.file) {
        // Nothing written: say why, and why each code was skipped.
        QMessageBox box(QMessageBox::Warning, tr("Apply to ROM"),
                        tr("%1 %2").arg(fromUtf8(patch.message()), fromUtf8(summary.headline())),
                        QMessageBox::Ok, this);
        box.setInformativeText(lines(told));
        box.exec();
        return false;
    }
    // The ROM and, once saved, the cheat file are passed as inputs, as Save passes the ROM.
    std::vector<std::filesystem::path> inputs{rom->path()};
    if (!m_path.isEmpty()) {
        inputs.push_back(toPath(m_path));
    }
    const Result<void> written = writeFileAtomically(toPath(path), *patch.file, inputs);
    if (!written) {
        QMessageBox::warning(this, tr("Apply to ROM"), fromUtf8(written.message()));
        return false;
    }

    QMessageBox box(
        QMessageBox::Information, tr("Apply to ROM"),
        tr("Wrote %1. %2").arg(QFileInfo(path).fileName(), fromUtf8(summary.headline())),
        QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("applySummary"));
    box.setInformativeText(lines(told));
    // The per-code details appear only when at least one code was applied.
    if (const std::vector<std::string> applied = summary.applied(); !applied.empty()) {
        box.setDetailedText(lines(applied));
    }
    box.exec();
    return true;
}

void CheatListWindow::onApply()
{
    const workspace::RomWorkspace* rom = m_rom.rom();
    if (!rom) {
        return;
    }
    QStringList filters;
    for (const PatchFilter& entry : kPatchFilters) {
        filters << tr(entry.filter);
    }
    QString selected = filters.front();
    const QFileInfo romFile(fromPath(rom->path()));
    // The suggestion sits beside the ROM, so "Game.sfc" becomes "Game (cheats).sfc", and a ROM
    // without a suffix gets sfc.
    const QString suggested = romFile.dir().filePath(
        romFile.completeBaseName() + QStringLiteral(" (cheats).") +
        (romFile.suffix().isEmpty() ? QStringLiteral("sfc") : romFile.suffix()));
    QString path = QFileDialog::getSaveFileName(this, tr("Apply to ROM"), suggested,
                                                filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty()) {
        return;
    }
    // The same clamp as in Save As: a filter the dialog returns that is not in the list falls back
    // to a patched copy.
    const auto chosen = static_cast<std::size_t>(std::max<qsizetype>(0, filters.indexOf(selected)));
    const PatchFilter& kind = kPatchFilters.at(chosen);
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QLatin1Char('.') + QLatin1String(kind.suffix);
    }
    applyToRom(path, kind.kind);
}

bool CheatListWindow::pasteText(const QString& text)
{
    std::vector<CheatEntry> cheats = pastedCheats(toUtf8(text));
    if (cheats.empty()) {
        statusBar()->showMessage(tr("No codes to paste"), 5000);
        return false;
    }
    // Pasted cheats go after the current row, or at the end when no row is current. With row 2
    // current they go in at 3; with -1, 0 is not above 0, so rowCount is used.
    const int at = currentRow() + 1 > 0 ? currentRow() + 1 : m_model->rowCount();
    const int count = static_cast<int>(cheats.size());
    m_model->insertCheats(at, std::move(cheats), tr("Paste Cheats"));
    fitColumns();
    // The last pasted row becomes current and every pasted row is selected.
    m_view->setCurrentIndex(m_model->index(at + count - 1, static_cast<int>(CheatColumn::Code)));
    m_view->selectionModel()->select(
        QItemSelection(m_model->index(at, 0), m_model->index(at + count - 1, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Say what the paste did, not what came before it.
    statusBar()->showMessage(count == 1 ? tr("Pasted 1 cheat") : tr("Pasted %1 cheats").arg(count),
                             5000);
    return true;
}

void CheatListWindow::onPaste()
{
    pasteText(QApplication::clipboard()->text());
}

void CheatListWindow::onAdd()
{
    const int at = currentRow() + 1 > 0 ? currentRow() + 1 : m_model->rowCount();
    CheatEntry cheat;
    cheat.enabled = true;
    // The new cheat starts switched on and is added as one undoable insert.
    m_model->insertCheats(at, {cheat}, tr("Add Cheat"));
    // The description is what a person fills first; Tab goes on to the code.
    const QModelIndex description = m_model->index(at, static_cast<int>(CheatColumn::Description));
    m_view->setCurrentIndex(description);
    m_view->edit(description);
}

void CheatListWindow::onRemove()
{
    std::vector<int> rows;
    // With SelectRows, selectedRows lists every selected row. When nothing is selected, the
    // current row is removed instead.
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    if (rows.empty() && currentRow() >= 0) {
        rows.push_back(currentRow());
    }
    m_model->removeCheats(std::move(rows));
}

void CheatListWindow::onMove(int step)
{
    const int from = currentRow();
    const int to = from + step;
    if (from < 0 || to < 0 || to >= m_model->rowCount()) {
        return;
    }
    // The column is kept so the cursor stays in the same field after the move.
    const int column = m_view->currentIndex().column();
    m_model->moveCheat(from, to);
    m_view->setCurrentIndex(m_model->index(to, column));
}

void CheatListWindow::onDoubleClicked(const QModelIndex& index)
{
    if (!index.isValid()) {
        return;
    }
    const CheatRow& row = m_model->table().row(static_cast<std::size_t>(index.row()));
    // The first parsed code that has a Game Genie form is sent to the converter; the rest of the
    // row is ignored.
    for (std::size_t i = 0; i < row.codes.size(); ++i) {
        if (row.codes[i].parsed && row.facts[i].report.gameGenie) {
            emit decodeRequested(fromUtf8(row.facts[i].report.gameGenie->view()));
            return;
        }
    }
    // The converter decodes Game Genie codes only.
    const std::string why = row.codes.empty() ? std::string("no code")
                            : !row.codes.front().parsed
                                ? describe(row.codes.front().parsed.error)
                                : std::string(row.facts.front().report.noGameGenie);
    statusBar()->showMessage(tr("Nothing for the converter: %1").arg(fromUtf8(why)), 8000);
}

void CheatListWindow::closeEvent(QCloseEvent* event)
{
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    // Settings are written only when the close goes ahead.
    writeSettings();
    if (!m_undo->isClean()) {
        // The changes were let go: the window comes back with a new list.
        m_model->assign({});
        m_undo->clear();
        m_path.clear();
        refreshTitle();
    }
    event->accept();
}

void CheatListWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Only a drag that carries a local file is accepted.
    if (!droppedLocalFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void CheatListWindow::dropEvent(QDropEvent* event)
{
    const QString path = droppedLocalFile(event->mimeData());
    if (path.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // A dropped file is opened as a ROM, a code/data log or a cheat file, according to its path
    // and size.
    switch (kindOfFile(toPath(path), static_cast<std::uintmax_t>(QFileInfo(path).size()))) {
    case FileKind::Rom:
        openRom(path);
        break;
    case FileKind::CodeLog:
        // The log of the open ROM: its trace is made anew with it.
        if (const QString error = m_rom.openCodeLog(path); !error.isEmpty()) {
            QMessageBox::warning(this, tr("Open Code/Data Log"), error);
        }
        break;
    case FileKind::Cheats:
        openFile(path);
        break;
    }
}

} // namespace codeforge
