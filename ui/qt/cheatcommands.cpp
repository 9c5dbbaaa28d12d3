/*
 * Undo commands for the cheat table. Each command stores only what it needs to replay one change,
 * and hands the change to the CheatTableModel's apply methods in both directions. Each command
 * holds the model by reference, so the model must outlive any undo stack that keeps these
 * commands. Redo and undo are exact mirrors: an insert's undo is a remove of the same rows, and a
 * move's undo is the move with its ends swapped.
 */
#include "ui/qt/cheatcommands.h"

#include "ui/qt/cheattablemodel.h"

namespace codeforge {

EditCheatCommand::EditCheatCommand(CheatTableModel& model, int row, CheatEntry before,
                                   CheatEntry after, const QString& text, QUndoCommand* parent)
    : QUndoCommand(text, parent), m_model(model), m_row(row), m_before(std::move(before)),
      m_after(std::move(after))
{
}

void EditCheatCommand::undo()
{
    m_model.applyEntry(m_row, m_before);
}

void EditCheatCommand::redo()
{
    m_model.applyEntry(m_row, m_after);
}

InsertCheatsCommand::InsertCheatsCommand(CheatTableModel& model, int row,
                                         std::vector<CheatEntry> entries, const QString& text,
                                         QUndoCommand* parent)
    : QUndoCommand(text, parent), m_model(model), m_row(row), m_entries(std::move(entries))
{
}

void InsertCheatsCommand::undo()
{
    // Undo removes as many rows as the command inserted, starting at the same row. For example,
    // three pasted cheats at row 4 take out rows 4 to 6.
    m_model.applyRemove(m_row, static_cast<int>(m_entries.size()));
}

void InsertCheatsCommand::redo()
{
    m_model.applyInsert(m_row, m_entries);
}

RemoveCheatsCommand::RemoveCheatsCommand(CheatTableModel& model, int row, int count,
                                         const QString& text, QUndoCommand* parent)
    : QUndoCommand(text, parent), m_model(model), m_row(row), m_count(count)
{
}

void RemoveCheatsCommand::undo()
{
    // This reinserts the entries captured by the last redo. QUndoStack::push calls redo first, so
    // m_entries is filled before any undo can run.
    m_model.applyInsert(m_row, m_entries);
}

void RemoveCheatsCommand::redo()
{
    // The removed cheats are kept here because the command was built with only a row and a count.
    m_entries = m_model.applyRemove(m_row, m_count);
}

MoveCheatCommand::MoveCheatCommand(CheatTableModel& model, int from, int to, const QString& text,
                                   QUndoCommand* parent)
    : QUndoCommand(text, parent), m_model(model), m_from(from), m_to(to)
{
}

void MoveCheatCommand::undo()
{
    // The ends are swapped: a move from 2 to 3 is undone by moving row 3 back to 2.
    m_model.applyMove(m_to, m_from);
}

void MoveCheatCommand::redo()
{
    m_model.applyMove(m_from, m_to);
}

} // namespace codeforge
