/*
 * Presents a CheatTable to Qt views: data() maps each role to the table's cell text, switch state,
 * tool tip, mark icon or greyed text, and setData() turns a view's edit into a call to editCheat.
 * The edit functions check their rows and push commands onto the undo stack, while the apply
 * functions wrap each table change in the matching begin/end or dataChanged signals so views stay
 * in step. Each apply function except applyMove takes the table's reweigh count first and hands it
 * to rowsReweighed, which repaints every row when the change moved it.
 */
#include "ui/qt/cheattablemodel.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QUndoStack>

#include <algorithm>

#include "ui/qt/cheatcommands.h"
#include "ui/qt/qttext.h"

namespace codeforge {

namespace {

// Columns are numbered in CheatColumn's order, so the index's column casts straight to it.
CheatColumn columnOf(const QModelIndex& index)
{
    return static_cast<CheatColumn>(index.column());
}

} // namespace

CheatTableModel::CheatTableModel(QUndoStack& undo, QObject* parent)
    : QAbstractTableModel(parent), m_undo(undo)
{
}

int CheatTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent gets zero rows, so views never look for children under a row.
    return parent.isValid() ? 0 : static_cast<int>(m_table.size());
}

int CheatTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(kCheatColumnCount);
}

QVariant CheatTableModel::data(const QModelIndex& index, int role) const
{
    // An index past the last row gives an empty QVariant for every role.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    const CheatColumn column = columnOf(index);
    const CheatRow& cheat = m_table.row(row);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The Enabled column shows only its check box, with no text in either the display or the
        // edit role.
        if (column == CheatColumn::Enabled) {
            return {};
        }
        return fromUtf8(m_table.cell(row, column));
    case Qt::CheckStateRole:
        if (column == CheatColumn::Enabled) {
            return cheat.entry.enabled ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    case Qt::ToolTipRole: {
        const std::string tip = m_table.toolTip(row);
        // An empty tip gives an empty QVariant, so the view shows no tool tip for the row.
        return tip.empty() ? QVariant() : QVariant(fromUtf8(tip));
    }
    case Qt::DecorationRole:
        // The mark beside the code line, by how much it matters (a file of
        // work RAM codes is not all warnings); the reasons are in the row's
        // tool tip.
        if (column == CheatColumn::Code) {
            switch (markLevel(cheat.marks)) {
            case MarkLevel::Unusable:
                return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
            case MarkLevel::Warning:
                return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
            case MarkLevel::Note:
                return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
            case MarkLevel::None:
                break;
            }
        }
        return {};
    case Qt::ForegroundRole:
        // A switched-off cheat draws every cell in the palette's disabled text colour.
        if (!cheat.entry.enabled) {
            return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        }
        return {};
    case MarksRole:
        return cheat.marks;
    default:
        return {};
    }
}

QVariant CheatTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        // Row headers count from one: section 0 shows 1.
        return section + 1;
    }
    if (section < 0 || section >= static_cast<int>(kCheatColumnCount)) {
        return {};
    }
    return fromUtf8(columnTitle(static_cast<CheatColumn>(section)));
}

Qt::ItemFlags CheatTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Only the switch is checkable and only the description and code line are editable, so a view
    // sends setData nothing for the other columns.
    Qt::ItemFlags made = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    switch (columnOf(index)) {
    case CheatColumn::Enabled:
        return made | Qt::ItemIsUserCheckable;
    case CheatColumn::Description:
    case CheatColumn::Code:
        return made | Qt::ItemIsEditable;
    default:
        return made;
    }
}

bool CheatTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return false;
    }
    // A copy of the stored entry, changed below, so the stored one is still there to compare
    // against and to keep as the before value.
    CheatEntry entry = m_table.row(static_cast<std::size_t>(index.row())).entry;
    const CheatColumn column = columnOf(index);
    QString what;
    if (column == CheatColumn::Enabled && role == Qt::CheckStateRole) {
        entry.enabled = value.value<Qt::CheckState>() == Qt::Checked;
        what = entry.enabled ? tr("Turn On") : tr("Turn Off");
    } else if (column == CheatColumn::Description && role == Qt::EditRole) {
        entry.description = toUtf8(value.toString());
        what = tr("Edit Description");
    } else if (column == CheatColumn::Code && role == Qt::EditRole) {
        // Surrounding spaces are dropped, so "  ABCD  " is stored as "ABCD".
        entry.codes = toUtf8(value.toString().trimmed());
        what = tr("Edit Code");
    } else {
        return false;
    }
    // Still true for an unchanged value, so the view treats the edit as accepted.
    if (entry == m_table.row(static_cast<std::size_t>(index.row())).entry) {
        return true; // nothing changed: no step to undo
    }
    editCheat(index.row(), std::move(entry), what);
    return true;
}

void CheatTableModel::assign(const CheatList& list)
{
    beginResetModel();
    m_table.assign(list);
    endResetModel();
}

OpenedCheats CheatTableModel::read(std::string_view bytes, std::string_view fileName)
{
    // Reading into a fresh table with the current context means a failed read never touches
    // m_table; only a usable result is moved in.
    CheatTable next(m_table.context());
    OpenedCheats opened = readCheats(next, bytes, fileName);
    if (opened.usable) {
        beginResetModel();
        m_table = std::move(next);
        endResetModel();
    }
    return opened;
}

void CheatTableModel::setContext(CheatContext context)
{
    m_table.setContext(std::move(context));
    // Skipped on an empty table, where index(rowCount() - 1, ...) would have no row to name.
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

void CheatTableModel::editCheat(int row, CheatEntry entry, const QString& what)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    CheatEntry before = m_table.row(static_cast<std::size_t>(row)).entry;
    // The command holds both the old and the new entry, so one step can undo or redo the change.
    m_undo.push(new EditCheatCommand(*this, row, std::move(before), std::move(entry), what));
}

void CheatTableModel::insertCheats(int row, std::vector<CheatEntry> entries, const QString& what)
{
    if (entries.empty()) {
        return;
    }
    // Out-of-range rows are pulled in: -3 becomes 0, and rowCount() + 5 becomes rowCount(), an
    // append.
    row = std::clamp(row, 0, rowCount());
    m_undo.push(new InsertCheatsCommand(*this, row, std::move(entries), what));
}

void CheatTableModel::removeCheats(std::vector<int> rows)
{
    // Rows outside the table are dropped first; a list holding only such rows pushes nothing.
    std::erase_if(rows, [this](int row) { return row < 0 || row >= rowCount(); });
    if (rows.empty()) {
        return;
    }
    // Runs of neighbouring rows, removed from the bottom up so that the
    // rows above keep their numbers.
    std::ranges::sort(rows);
    // A row given twice is kept once, so it cannot be removed twice.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // One parent command with a child per run, so the whole removal is one undo step.
    auto* remove = new QUndoCommand(rows.size() == 1 ? tr("Remove Cheat") : tr("Remove Cheats"));
    auto end = rows.end();
    while (end != rows.begin()) {
        auto first = end - 1;
        // Walks back from the last row while the rows stay consecutive: for {2, 3, 4, 7} the first
        // run is 7 alone and the next begins at 2 with three rows.
        while (first != rows.begin() && *(first - 1) == *first - 1) {
            --first;
        }
        // Children run in creation order on redo and in reverse on undo, so the lowest run is
        // removed first and put back last.
        new RemoveCheatsCommand(*this, *first, static_cast<int>(end - first), QString(), remove);
        end = first;
    }
    m_undo.push(remove);
}

void CheatTableModel::moveCheat(int from, int to)
{
    // Out-of-range rows and a move onto the same row push nothing.
    if (from < 0 || from >= rowCount() || to < 0 || to >= rowCount() || from == to) {
        return;
    }
    m_undo.push(new MoveCheatCommand(*this, from, to, tr("Move Cheat")));
}

void CheatTableModel::applyEntry(int row, CheatEntry entry)
{
    // The count before the change is what rowsReweighed compares against afterwards.
    const std::size_t reweighed = m_table.reweighed();
    m_table.setEntry(static_cast<std::size_t>(row), std::move(entry));
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    rowsReweighed(reweighed);
}

void CheatTableModel::applyInsert(int row, const std::vector<CheatEntry>& entries)
{
    const std::size_t reweighed = m_table.reweighed();
    // Inserting three cheats at row 2 announces rows 2 to 4; insertCheats never passes an empty
    // list, which would make the last row one less than the first.
    beginInsertRows({}, row, row + static_cast<int>(entries.size()) - 1);
    m_table.insert(static_cast<std::size_t>(row), entries);
    endInsertRows();
    rowsReweighed(reweighed);
}

std::vector<CheatEntry> CheatTableModel::applyRemove(int row, int count)
{
    const std::size_t reweighed = m_table.reweighed();
    // Removing two rows at row 5 announces rows 5 to 6; the removed entries are returned to the
    // caller.
    beginRemoveRows({}, row, row + count - 1);
    std::vector<CheatEntry> taken =
        m_table.remove(static_cast<std::size_t>(row), static_cast<std::size_t>(count));
    endRemoveRows();
    rowsReweighed(reweighed);
    return taken;
}

void CheatTableModel::rowsReweighed(std::size_t before)
{
    // A change that made other rows' eight-digit codes read otherwise.
    if (m_table.reweighed() != before && rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

void CheatTableModel::applyMove(int from, int to)
{
    // Qt counts the destination before the move: below the row, one more.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_table.move(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    endMoveRows();
}

} // namespace codeforge
