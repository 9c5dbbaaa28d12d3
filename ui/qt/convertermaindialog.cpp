/*
 * Adds a ROM session, a cheat list window and file drops to the converter window. The constructor
 * connects the session's opened and changed signals and every command button's click to
 * refreshRom. refreshRom rebuilds the title, the Close ROM entry's state, the cached text
 * m_romByte and the ROM Address and Value tool tips from the code the form holds. onRomOpened sets
 * the mapping and speed buttons once per open, and openRom reads those same buttons as its guess
 * for a headerless image. Drops reach the window directly or through the event filter on its line
 * edits and the Details viewport, and openDroppedFile sends each file on by its kind.
 */
#include "ui/qt/convertermaindialog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "cheattable/cheatdocument.h"
#include "codes/codeparser.h"
#include "opcodes/opdetails.h"
#include "ui/qt/cheatlistwindow.h"
#include "ui/qt/converterlayout.h"
#include "ui/qt/qttext.h"

namespace codeforge {

namespace {

/// The buttons after which the code shown may have changed.
constexpr int kCommandButtons[] = {IDC_DECODE, IDC_ENCODE_ADDRESS, IDC_ENCODE_PATCH, IDC_RESET_ALL};

/// The fields whose tool tip tells the byte the code replaces.
constexpr int kRomByteFields[] = {IDC_ADDRESS, IDC_VALUE};

// True for entering, moving over and dropping; DragLeave is not counted, so eventFilter passes it
// to the base class untouched.
bool isDrag(const QEvent* event)
{
    return event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
           event->type() == QEvent::Drop;
}

} // namespace

ConverterMainDialog::ConverterMainDialog(QWidget* parent) : CConverterDlg(parent)
{
    // Run modally (CConverterApp), the converter would otherwise block every
    // other window of the program: the cheat list stands beside it.
    setWindowModality(Qt::WindowModal);
    // Covers drops on the window's own area; the child fields need the filters below to have
    // theirs seen here.
    setAcceptDrops(true);
    // The fields take dragged text themselves; a dragged file is the window's.
    for (QLineEdit* edit : findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        // Only line edits parented directly to the window get the filter, and eventFilter decides
        // for each drag whether it carries a local file.
        edit->installEventFilter(this);
    }
    if (auto* details = qobject_cast<QPlainTextEdit*>(control(IDC_DETAILS))) {
        // A plain text edit receives drag events on its viewport rather than on itself, so the
        // filter goes there.
        details->viewport()->installEventFilter(this);
    }

    // The actions are children of the window and die with it; only the cheat list entry is added
    // to the window itself, which lets Ctrl+L work without the menu open.
    m_openRomAction = new QAction(tr("Open &ROM..."), this);
    m_closeRomAction = new QAction(tr("&Close ROM"), this);
    m_openLogAction = new QAction(tr("Open Code/Data &Log..."), this);
    m_cheatListAction = new QAction(tr("Cheat &list..."), this);
    m_cheatListAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    addAction(m_cheatListAction);

    connect(m_openRomAction, &QAction::triggered, this, &ConverterMainDialog::onOpenRom);
    connect(m_closeRomAction, &QAction::triggered, this, &ConverterMainDialog::closeRom);
    connect(m_openLogAction, &QAction::triggered, this, &ConverterMainDialog::onOpenCodeLog);
    // The lambda drops showCheatList's returned reference.
    connect(m_cheatListAction, &QAction::triggered, this, [this] { showCheatList(); });
    connect(&m_rom, &RomSession::opened, this, &ConverterMainDialog::onRomOpened);
    // Any change the session reports rebuilds the title, the Close ROM state and the tool tips.
    connect(&m_rom, &RomSession::changed, this, &ConverterMainDialog::refreshRom);
    // After the button's own command, which CConverterDlg connected first.
    for (const int id : kCommandButtons) {
        // Qt calls slots in connection order, so refreshRom reads m_strCode after the command has
        // written it.
        connect(qobject_cast<QPushButton*>(control(id)), &QPushButton::clicked, this,
                &ConverterMainDialog::refreshRom);
    }
    // With no ROM open this sets the bare caption, disables Close ROM and clears both tool tips.
    refreshRom();
}

// The cheat list goes first: it may still look at the ROM.
ConverterMainDialog::~ConverterMainDialog()
{
    m_cheatList.reset();
}

bool ConverterMainDialog::openRom(const QString& path)
{
    // A ROM without a header is read as the buttons say.
    const bool loRom = qobject_cast<QRadioButton*>(control(IDC_LOROM))->isChecked();
    const bool fastRom = qobject_cast<QRadioButton*>(control(IDC_FASTROM))->isChecked();
    // A non-empty string is the session's reason for refusing the file; it is shown and nothing
    // else changes.
    const QString error = m_rom.open(path, loRom ? Mapping::LoRom : Mapping::HiRom,
                                     fastRom ? Speed::FastRom : Speed::SlowRom);
    if (!error.isEmpty()) {
        QMessageBox::warning(this, tr("Open ROM"), error);
        return false;
    }
    QStringList warnings;
    // The open workspace lists its warnings as UTF-8 strings; all of them go into one information
    // box, one per line, and an empty list shows no box.
    for (const std::string& warning : m_rom.rom()->warnings()) {
        warnings << fromUtf8(warning);
    }
    if (!warnings.isEmpty()) {
        QMessageBox::information(this, tr("Open ROM"), warnings.join(QLatin1Char('\n')));
    }
    return true;
}

void ConverterMainDialog::closeRom()
{
    m_rom.close();
}

void ConverterMainDialog::onOpenRom()
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open ROM"), {}, tr("SNES ROM images (*.sfc *.smc *.swc *.fig);;All files (*)"));
    // A cancelled file dialog gives an empty path and nothing happens; openRom reports its own
    // failures, so its result is dropped.
    if (!path.isEmpty()) {
        openRom(path);
    }
}

bool ConverterMainDialog::openCodeLog(const QString& path)
{
    // Same pattern as openRom: an empty string means the log was taken.
    const QString error = m_rom.openCodeLog(path);
    if (!error.isEmpty()) {
        QMessageBox::warning(this, tr("Open Code/Data Log"), error);
        return false;
    }
    return true;
}

void ConverterMainDialog::onOpenCodeLog()
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open Code/Data Log"), {}, tr("Mesen code/data logs (*.cdl);;All files (*)"));
    if (!path.isEmpty()) {
        openCodeLog(path);
    }
}

void ConverterMainDialog::onRomOpened()
{
    // Once, as a click on the buttons would: the user may change them after.
    const workspace::RomWorkspace* rom = m_rom.rom();
    // A chip cartridge's buttons follow where it keeps its header (SPC7110: HiRom's).
    const Mapping placed = headerMappingOf(rom->mapping());
    // ExHiRom ticks HiRom because the dialog has only two mapping buttons; any other placement
    // ticks LoRom.
    const bool hiRom = placed == Mapping::HiRom || placed == Mapping::ExHiRom;
    qobject_cast<QRadioButton*>(control(hiRom ? IDC_HIROM : IDC_LOROM))->setChecked(true);
    // Any speed other than FastRom ticks SlowRom.
    qobject_cast<QRadioButton*>(control(rom->speed() == Speed::FastRom ? IDC_FASTROM : IDC_SLOWROM))
        ->setChecked(true);
}

void ConverterMainDialog::refreshRom()
{
    const workspace::RomWorkspace* rom = m_rom.rom();
    const QString caption = fromUtf8(kConverterCaption);
    // For example, the caption, then " - ", then the header's title while a ROM is open; the bare
    // caption otherwise.
    setWindowTitle(rom ? caption + QStringLiteral(" - ") + fromUtf8(rom->title()) : caption);
    m_closeRomAction->setEnabled(rom != nullptr);
    // Cleared first, so romByteText returns an empty string whenever no ROM is open.
    m_romByte.clear();
    QString tip;
    if (rom) {
        // The code the form shows: the one decoded, or the one encoded.
        if (const std::optional<Cheat> cheat = readLooseGameGenie(form().m_strCode)) {
            // Until the trace is in, the byte alone.
            const report::ReplacedByte byte = rom->lookUp(
                *cheat, [](std::string value) { return op2details(std::move(value)); }, false);
            // This text becomes the first context menu entry and the first line of the tool tip.
            m_romByte = fromUtf8(byte.text);
            // The tool tip names the instruction too, under the byte.
            tip = byte.context.empty() ? m_romByte : m_romByte + '\n' + fromUtf8(byte.context);
        } else {
            // An unreadable code field still gives the menu and the tool tips a line to show.
            m_romByte = tr("No code to look up in the ROM");
            tip = m_romByte;
        }
    }
    // Both fields get the same tip; an empty tip, as without a ROM, removes it.
    for (const int id : kRomByteFields) {
        control(id)->setToolTip(tip);
    }
}

CheatListWindow& ConverterMainDialog::showCheatList()
{
    // Made on first use and kept afterwards, so a hidden list keeps its state, and every call
    // shows, raises and activates that same window.
    if (!m_cheatList) {
        m_cheatList = std::make_unique<CheatListWindow>(m_rom);
        // The list's decode requests come back as decodeCode, which fills this window's code
        // field.
        connect(m_cheatList.get(), &CheatListWindow::decodeRequested, this,
                &ConverterMainDialog::decodeCode);
    }
    m_cheatList->show();
    m_cheatList->raise();
    m_cheatList->activateWindow();
    return *m_cheatList;
}

bool ConverterMainDialog::openDroppedFile(const QString& path)
{
    // kindOfFile chooses by the path together with the size.
    const auto size = static_cast<std::uintmax_t>(QFileInfo(path).size());
    switch (kindOfFile(toPath(path), size)) {
    case FileKind::Rom:
        return openRom(path);
    case FileKind::CodeLog:
        return openCodeLog(path);
    // Cheat files fall through to the cheat list, which showCheatList makes and shows first.
    case FileKind::Cheats:
        break;
    }
    return showCheatList().openFile(path);
}

void ConverterMainDialog::decodeCode(const QString& code)
{
    // Unlike UpdateData's form-to-controls pass, this is a plain edit, so OnDecode's own
    // controls-to-form step picks up the code.
    qobject_cast<QLineEdit*>(control(IDC_CODE))->setText(code);
    OnDecode();
    // Called directly because this path does not go through the DECODE button's clicked signal.
    refreshRom();
    // Brings the converter in front of the cheat list that asked for the decode.
    raise();
    activateWindow();
}

void ConverterMainDialog::done(int result)
{
    if (m_cheatList) {
        // A visible list is asked to close and a hidden one only to save; false from either keeps
        // both windows open, for example when a save prompt is cancelled.
        const bool letGo =
            m_cheatList->isVisible() ? m_cheatList->close() : m_cheatList->maybeSave();
        if (!letGo) {
            return;
        }
    }
    CConverterDlg::done(result);
}

void ConverterMainDialog::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    if (m_rom.rom()) {
        // The byte is a disabled entry, for reading only, above a separator.
        menu.addAction(m_romByte)->setEnabled(false);
        menu.addSeparator();
    }
    menu.addAction(m_openRomAction);
    menu.addAction(m_closeRomAction);
    // An emulator's log goes with the ROM open.
    m_openLogAction->setEnabled(m_rom.rom() != nullptr);
    menu.addAction(m_openLogAction);
    menu.addSeparator();
    menu.addAction(m_cheatListAction);
    menu.addSeparator();
    // The base class's entry, so this menu still offers the About box.
    menu.addAction(aboutAction());
    // Blocks at the pointer until the menu closes; the stack-held menu is then destroyed.
    menu.exec(event->globalPos());
}

void ConverterMainDialog::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that droppedLocalFile reads as a local file are accepted; anything else is left
    // refused.
    if (!droppedLocalFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void ConverterMainDialog::dropEvent(QDropEvent* event)
{
    const QString path = droppedLocalFile(event->mimeData());
    if (path.isEmpty()) {
        return;
    }
    // Accepted whatever openDroppedFile then returns.
    event->acceptProposedAction();
    openDroppedFile(path);
}

bool ConverterMainDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (!isDrag(event)) {
        // Non-drag events, DragLeave included, get the base class's handling.
        return CConverterDlg::eventFilter(watched, event);
    }
    auto* drag = static_cast<QDropEvent*>(event); // DragEnter and DragMove are drop events too
    if (droppedLocalFile(drag->mimeData()).isEmpty()) {
        // False lets the field handle dragged text itself.
        return false;
    }
    // A drop on a field takes the same path as one on the window; enter and move are accepted so
    // the drop can follow.
    if (event->type() == QEvent::Drop) {
        dropEvent(drag);
    } else {
        drag->acceptProposedAction();
    }
    // True keeps the field from also taking the drag as text.
    return true;
}

} // namespace codeforge
