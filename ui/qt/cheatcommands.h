#pragma once

#include <QUndoCommand>

#include <vector>

#include "cheatfiles/cheatlist.h"

namespace codeforge {

class CheatTableModel;

/// One cheat replaced: its switch, description or codes changed.
class EditCheatCommand : public QUndoCommand {
public:
    EditCheatCommand(CheatTableModel& model, int row, CheatEntry before, CheatEntry after,
                     const QString& text, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    CheatTableModel& m_model;
    int m_row;
    CheatEntry m_before;
    CheatEntry m_after;
};

/// Cheats inserted before a row: added, pasted.
class InsertCheatsCommand : public QUndoCommand {
public:
    InsertCheatsCommand(CheatTableModel& model, int row, std::vector<CheatEntry> entries,
                        const QString& text, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    CheatTableModel& m_model;
    int m_row;
    std::vector<CheatEntry> m_entries;
};

/// A run of rows removed; the cheats are kept for undo.
class RemoveCheatsCommand : public QUndoCommand {
public:
    RemoveCheatsCommand(CheatTableModel& model, int row, int count, const QString& text,
                        QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    CheatTableModel& m_model;
    int m_row;
    int m_count;
    std::vector<CheatEntry> m_entries;
};

/// One cheat moved to another row.
class MoveCheatCommand : public QUndoCommand {
public:
    MoveCheatCommand(CheatTableModel& model, int from, int to, const QString& text,
                     QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    CheatTableModel& m_model;
    int m_from;
    int m_to;
};

} // namespace codeforge
