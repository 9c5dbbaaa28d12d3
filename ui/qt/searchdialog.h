#pragma once

#include <QDialog>
#include <QFutureWatcher>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "result/result.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace codeforge {

/// "Cheat Search Over States": the core's state files, opened or dropped
/// here in the order they were saved, each loaded into a SNES core in the
/// background and its work RAM read; the addresses whose bytes pass the
/// test chosen from each state to the next (the command line's search:
/// changed, same, increased, decreased, equals N, by N) are listed with
/// their values.
class SearchStatesDialog : public QDialog {
    Q_OBJECT
public:
    /// `rom` is the open game (without copier header), or empty.
    explicit SearchStatesDialog(std::vector<std::uint8_t> rom, QWidget* parent = nullptr);
    ~SearchStatesDialog() override;
    SearchStatesDialog(const SearchStatesDialog&) = delete;
    SearchStatesDialog& operator=(const SearchStatesDialog&) = delete;

    /// Adds state files to the list.
    void addStates(const QStringList& paths);
    /// Starts the search in the background; the status says why not.
    void search();

    [[nodiscard]] QString status() const;
    /// The addresses kept, a row each: address and values.
    [[nodiscard]] const QTreeWidget& candidates() const { return *m_candidates; }
    [[nodiscard]] QComboBox& test() const { return *m_test; }
    [[nodiscard]] QSpinBox& value() const { return *m_value; }

signals:
    void finished();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    using Rams = Result<std::vector<std::vector<std::uint8_t>>>;
    void showOutcome();

    std::vector<std::uint8_t> m_rom;
    QListWidget* m_states = nullptr;
    QComboBox* m_test = nullptr;
    QSpinBox* m_value = nullptr;
    QPushButton* m_search = nullptr;
    QLabel* m_status = nullptr;
    QTreeWidget* m_candidates = nullptr;
    QFutureWatcher<Rams> m_watcher;
};

} // namespace codeforge
