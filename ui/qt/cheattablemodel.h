#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <string_view>
#include <vector>

#include "cheattable/cheatdocument.h"
#include "cheattable/cheattable.h"

class QUndoStack;

namespace codeforge {

/// The cheat list as Qt's views see it: a thin adapter over CheatTable, one
/// row per cheat and one column per CheatColumn. Edits made through a view
/// (the switch, the description, the code line) and through the edit
/// functions below go onto the undo stack as commands; the commands change
/// the table through the apply functions.
class CheatTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    /// The marks of a row's codes (CodeMark bits), on every cell.
    static constexpr int MarksRole = Qt::UserRole;

    /// `undo` receives every edit; it must outlive the model.
    explicit CheatTableModel(QUndoStack& undo, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    /// The switch (CheckStateRole), a description or a code line (EditRole),
    /// as one command on the undo stack. False for any other cell or role.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    [[nodiscard]] const CheatTable& table() const { return m_table; }

    /// Replaces every row with the cheats of `list`; not an edit.
    void assign(const CheatList& list);
    /// Reads a cheat file in place of every row; a file that is no cheat
    /// file leaves the rows as they were.
    OpenedCheats read(std::string_view bytes, std::string_view fileName);
    /// Re-reads every row under a new mapping, speed or ROM; not an edit.
    void setContext(CheatContext context);
    /// The format the list is saved in when none is asked.
    void setFormat(CheatFormat format) { m_table.setFormat(format); }

    // Edits, each one command on the undo stack.

    /// Replaces the cheat in `row`.
    void editCheat(int row, CheatEntry entry, const QString& what);
    /// Inserts cheats before `row` (rowCount() for after the last).
    void insertCheats(int row, std::vector<CheatEntry> entries, const QString& what);
    /// Removes the rows given, in any order.
    void removeCheats(std::vector<int> rows);
    /// Moves the cheat in `from` to stand at `to`.
    void moveCheat(int from, int to);

    // Changes as the commands make them: not edits themselves.

    void applyEntry(int row, CheatEntry entry);
    void applyInsert(int row, const std::vector<CheatEntry>& entries);
    std::vector<CheatEntry> applyRemove(int row, int count);
    void applyMove(int from, int to);

private:
    /// Tells the views of every row when the table was reweighed `before`
    /// times and a change reweighed it again: rows it did not touch read
    /// otherwise.
    void rowsReweighed(std::size_t before);

    QUndoStack& m_undo;
    CheatTable m_table;
};

} // namespace codeforge
