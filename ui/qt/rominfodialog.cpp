/*
 * Draws the traced ROM as a grid of 64 columns of coloured cells, marks the cheats' codes over it,
 * and shows the header facts and the listing of a chosen cell beside the grid. RomPictureView
 * holds only the picture and the chosen cell, turns points and keys into cell numbers, and emits
 * cellChosen or cellHovered. RomInformationDialog builds the picture from the session in refresh,
 * which runs once at construction and again on each RomSession::changed, and it answers the view's
 * signals through report::describeCell. A choice made by refresh goes back through cellChosen into
 * showCell, so the place text and the listing follow every new picture.
 */
#include "ui/qt/rominfodialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

#include "report/headerreport.h"
#include "ui/qt/qttext.h"
#include "ui/qt/romsession.h"

namespace codeforge {

namespace {

// Gives each trace area its fill colour; NotReached and any value the switch does not name share
// the colour after it. The legend uses the same function, so its squares match the grid.
QColor areaColour(report::RomArea area)
{
    switch (area) {
    case report::RomArea::Code:
        return {0x2E, 0x8B, 0x57};
    case report::RomArea::Data:
        return {0x41, 0x69, 0xE1};
    case report::RomArea::Header:
        return {0xFF, 0x8C, 0x00};
    case report::RomArea::ThroughTable:
        return {0x8A, 0x2B, 0xE2};
    case report::RomArea::Candidate:
        return {0xEE, 0xDD, 0x55};
    case report::RomArea::Confirmed:
        return {0x00, 0xCE, 0xD1};
    case report::RomArea::NotReached:
        break;
    }
    return {0xD3, 0xD3, 0xD3};
}

const QColor kMarkColour(0xD0, 0x00, 0x00);

/// The lines of `texts`, one per line.
QString joined(const std::vector<std::string>& texts, std::size_t most = SIZE_MAX)
{
    QStringList out;
    // `most` limits how many lines are taken; the default SIZE_MAX takes them all, and an empty
    // vector gives an empty string.
    for (std::size_t i = 0; i < texts.size() && i < most; ++i) {
        out << fromUtf8(texts[i]);
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace

RomPictureView::RomPictureView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Its cells are sized by its width: at its size hint, the rows fit.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RomPictureView::setPicture(std::optional<report::RomPicture> picture)
{
    m_picture = std::move(picture);
    // An old choice could point past the new picture's cells, so it is dropped; updateGeometry is
    // needed because sizeHint depends on the cell count.
    m_chosen.reset();
    updateGeometry();
    update();
}

QSize RomPictureView::sizeHint() const
{
    const std::size_t cells = m_picture ? m_picture->cells.size() : 0;
    // The row count rounds up: 130 cells give (130 + 63) / 64 = 3 rows, so the hint is 448 x 21;
    // with no picture, one row of height 7 is kept.
    const int rows = static_cast<int>((cells + kColumns - 1) / kColumns);
    return {kColumns * 7, std::max(rows, 1) * 7};
}

QRect RomPictureView::cellRect(std::size_t cell) const
{
    // Cells are square and sized from the widget's width, at least two pixels: at width 448 each
    // cell is 7, and cell 130 sits in column 2, row 2, at (14, 14).
    const int size = std::max(2, width() / kColumns);
    const int column = static_cast<int>(cell % kColumns);
    const int row = static_cast<int>(cell / kColumns);
    return {column * size, row * size, size, size};
}

std::optional<std::size_t> RomPictureView::cellAt(QPoint point) const
{
    if (!m_picture || point.x() < 0 || point.y() < 0) {
        return std::nullopt;
    }
    // Uses the same size rule as cellRect, so a point maps back to the cell drawn there: (20, 15)
    // at size 7 is column 2, row 2, which is cell 130. Points right of the last column or past the
    // last cell give nothing.
    const int size = std::max(2, width() / kColumns);
    const int column = point.x() / size;
    if (column >= kColumns) {
        return std::nullopt;
    }
    const std::size_t cell =
        static_cast<std::size_t>(point.y() / size) * kColumns + static_cast<std::size_t>(column);
    if (cell >= m_picture->cells.size()) {
        return std::nullopt;
    }
    return cell;
}

QPoint RomPictureView::pointOf(std::size_t cell) const
{
    return cellRect(cell).center();
}

void RomPictureView::choose(std::size_t cell)
{
    // A choice out of range is ignored and no signal is emitted, so listeners only receive cells
    // that exist.
    if (!m_picture || cell >= m_picture->cells.size()) {
        return;
    }
    m_chosen = cell;
    update();
    emit cellChosen(cell);
}

void RomPictureView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (!m_picture) {
        return;
    }
    const std::vector<report::PictureCell>& cells = m_picture->cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        painter.fillRect(cellRect(i), areaColour(cells[i].area));
    }
    // Codes over the colours: a red square inside the cell.
    painter.setPen(Qt::NoPen);
    for (const report::PictureMark& mark : m_picture->marks) {
        // Each mark's offset is turned into its cell, and a quarter of the cell width is trimmed
        // from each side: a 7-pixel cell gets a 5 x 5 square at inset 1.
        const QRect cell = cellRect(m_picture->cellOf(mark.offset));
        const int inset = cell.width() / 4;
        painter.fillRect(cell.adjusted(inset, inset, -inset, -inset), kMarkColour);
    }
    if (m_chosen) {
        // The chosen cell gets a 2-pixel outline in the palette's text colour, pulled in by one
        // pixel so the pen stays inside the cell.
        painter.setPen(QPen(palette().color(QPalette::WindowText), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cellRect(*m_chosen).adjusted(1, 1, -1, -1));
    }
}

void RomPictureView::mouseMoveEvent(QMouseEvent* event)
{
    // Only a move over a cell emits cellHovered, but the base handler runs for every move.
    if (const std::optional<std::size_t> cell = cellAt(event->position().toPoint())) {
        // cppcheck-suppress shadowFunction ; a signal emitted, not a variable
        emit cellHovered(*cell);
    }
    QWidget::mouseMoveEvent(event);
}

void RomPictureView::mousePressEvent(QMouseEvent* event)
{
    if (const std::optional<std::size_t> cell = cellAt(event->position().toPoint())) {
        choose(*cell);
    }
    QWidget::mousePressEvent(event);
}

void RomPictureView::keyPressEvent(QKeyEvent* event)
{
    if (!m_picture || m_picture->cells.empty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // With nothing chosen, movement starts from cell 0. Left and Right step in row order, so Left
    // from a row's first cell lands on the previous row's last cell; Up and Down move by 64. The
    // result is clamped: Up from cell 10 gives -54 and chooses cell 0, and Down past the end
    // chooses the last cell.
    const auto last = static_cast<long long>(m_picture->cells.size()) - 1;
    long long at = m_chosen ? static_cast<long long>(*m_chosen) : 0;
    switch (event->key()) {
    case Qt::Key_Left:
        --at;
        break;
    case Qt::Key_Right:
        ++at;
        break;
    case Qt::Key_Up:
        at -= kColumns;
        break;
    case Qt::Key_Down:
        at += kColumns;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    choose(static_cast<std::size_t>(std::clamp(at, 0LL, last)));
}

RomInformationDialog::RomInformationDialog(const RomSession& rom,
                                           std::vector<report::PictureMark> marks, QWidget* parent)
    : QDialog(parent), m_rom(rom), m_marks(std::move(marks))
{
    setWindowTitle(tr("ROM Information"));
    setObjectName(QStringLiteral("romInformation"));
    // The header's facts and the listing beside the picture rather than
    // under it: stacked, they made the dialog taller than a 768-pixel screen.
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    const workspace::RomWorkspace* opened = rom.rom();

    auto* path =
        new QLabel(opened ? QDir::toNativeSeparators(fromPath(opened->path())) : QString(), this);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = path->font();
    bold.setBold(true);
    path->setFont(bold);
    layout->addWidget(path);

    // The facts in a form; a long one (the header places) is wrapped at a
    // width of its own, so that it does not widen the dialog past a screen.
    auto* facts = new QFormLayout;
    facts->setObjectName(QStringLiteral("facts"));
    // A fact wider than 44 average characters wraps at that width; shorter facts keep their
    // natural width.
    const int widest = fontMetrics().averageCharWidth() * 44;
    auto addFact = [this, facts, widest](const QString& label, const QString& value) {
        auto* shown = new QLabel(value, this);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (shown->sizeHint().width() > widest) {
            shown->setWordWrap(true);
            shown->setFixedWidth(widest);
        }
        facts->addRow(label, shown);
    };
    if (opened) {
        const report::HeaderRecord header(opened->image().report());
        for (const auto& [label, value] :
             report::screenRows(report::headerFields(), header.values())) {
            addFact(tr("%1:").arg(fromUtf8(label)), fromUtf8(value));
        }
        for (const std::string& warning : opened->warnings()) {
            addFact(tr("Warning:"), fromUtf8(warning));
        }
    }
    left->addLayout(facts);

    // What the colours mean, three to a line: no wider than the picture.
    QString legend;
    int entries = 0;
    // A line break after every third area keeps the legend to three entries per line; the entry
    // for the marks comes last, in the mark colour.
    for (const report::RomArea area : report::kRomAreas) {
        legend += QStringLiteral("<span style=\"color:%1\">&#9632;</span> %2&nbsp;&nbsp; ")
                      .arg(areaColour(area).name(), fromUtf8(report::areaName(area)));
        if (++entries % 3 == 0) {
            legend += QStringLiteral("<br>");
        }
    }
    legend += QStringLiteral("<span style=\"color:%1\">&#9632;</span> %2")
                  .arg(kMarkColour.name(), tr("a cheat's code"));
    auto* legendLabel = new QLabel(legend, this);
    legendLabel->setTextFormat(Qt::RichText);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("traceStatus"));
    m_status->setWordWrap(true);

    m_view = new RomPictureView(this);
    m_view->setObjectName(QStringLiteral("romPicture"));
    right->addWidget(m_view, 0, Qt::AlignTop | Qt::AlignHCenter);
    right->addWidget(legendLabel);
    right->addWidget(m_status);
    right->addStretch(1);

    m_place = new QLabel(this);
    m_place->setObjectName(QStringLiteral("place"));
    m_place->setWordWrap(true);
    m_place->setTextInteractionFlags(Qt::TextSelectableByMouse);
    left->addWidget(m_place);

    m_listing = new QPlainTextEdit(this);
    m_listing->setObjectName(QStringLiteral("listing"));
    m_listing->setReadOnly(true);
    m_listing->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_listing->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    left->addWidget(m_listing, 1);

    columns->addLayout(left, 1);
    columns->addLayout(right);
    layout->addLayout(columns, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // These connections are made before the first refresh, so the starting cell that refresh
    // chooses already fills the place text and the listing.
    connect(m_view, &RomPictureView::cellChosen, this, &RomInformationDialog::showCell);
    connect(m_view, &RomPictureView::cellHovered, this, [this](std::size_t cell) {
        // The session is read again on each hover because the ROM can be closed or still tracing;
        // without a trace or a picture, the tooltip keeps its old text.
        const workspace::RomWorkspace* now = m_rom.rom();
        if (!now || !now->traced() || !m_view->picture()) {
            return;
        }
        const report::PictureCellReport place =
            report::describeCell(*m_view->picture(), *now->traced(), now->bytes(), cell,
                                 now->speed(), now->image().copierHeaderSize(), 4);
        m_view->setToolTip(fromUtf8(place.summary) + QLatin1Char('\n') + joined(place.listing));
    });
    connect(&rom, &RomSession::changed, this, &RomInformationDialog::refresh);
    refresh();
    // Never opened past the screen, should a long fact widen it.
    QSize size = sizeHint();
    // The size hint is shrunk to the screen's available area when the dialog has a screen.
    if (const QScreen* shown = screen()) {
        size = size.boundedTo(shown->availableGeometry().size());
    }
    resize(size);
}

QString RomInformationDialog::placeText() const
{
    return m_place->text();
}

void RomInformationDialog::refresh()
{
    const workspace::RomWorkspace* rom = m_rom.rom();
    // There are three states: no ROM, a ROM still being traced, and a traced ROM. The first two
    // clear the picture, place and listing, and the status line says why.
    if (!rom) {
        m_view->setPicture(std::nullopt);
        m_status->setText(tr("No ROM open."));
        m_place->clear();
        m_listing->clear();
        return;
    }
    if (!rom->traced()) {
        m_view->setPicture(std::nullopt);
        m_status->setText(tr("Tracing the game's code\u2026"));
        m_place->clear();
        m_listing->clear();
        return;
    }
    const disasm::CodeMap& map = *rom->traced();
    report::RomPicture picture =
        report::romPicture(rom->image(), map, m_marks, report::kPictureCells, rom->codeLog());
    m_status->setText(fromUtf8(report::traceSummary(map, picture)));

    // Start where a person looks first: the first code marked, else the
    // reset vector's code.
    std::size_t first = 0;
    // A mark takes priority over the reset vector; when neither gives a place, cell 0 is chosen.
    if (!picture.marks.empty()) {
        first = picture.cellOf(picture.marks.front().offset);
    } else if (const std::optional<std::uint32_t> reset = disasm::resetAddress(map)) {
        // The reset address is turned into a ROM offset through the trace's mapping; if no offset
        // comes back, the start stays at cell 0.
        if (const std::optional<std::uint32_t> offset =
                disasm::romOffset(map.mapping(), *reset, map.size())) {
            first = picture.cellOf(*offset);
        }
    }
    // Emptiness is read before the picture is moved into the view; choose is skipped for an empty
    // picture, so no cell is chosen.
    const bool empty = picture.cells.empty();
    m_view->setPicture(std::move(picture));
    if (!empty) {
        m_view->choose(first);
    }
}

void RomInformationDialog::showCell(std::size_t cell)
{
    const workspace::RomWorkspace* rom = m_rom.rom();
    // A cell is described only while a traced ROM and a picture exist; otherwise the place text
    // and the listing keep what they showed.
    if (!rom || !rom->traced() || !m_view->picture()) {
        return;
    }
    const report::PictureCellReport place =
        report::describeCell(*m_view->picture(), *rom->traced(), rom->bytes(), cell, rom->speed(),
                             rom->image().copierHeaderSize(), 24);
    m_place->setText(fromUtf8(place.summary));
    m_listing->setPlainText(joined(place.listing));
}

} // namespace codeforge
