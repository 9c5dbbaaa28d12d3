#pragma once

#include <QDialog>
#include <QFutureWatcher>

#include <cstdint>
#include <optional>
#include <vector>

#include "cheatfiles/cheatlist.h"
#include "codes/cheat.h"
#include "result/result.h"
#include "workspace/romworkspace.h"
#include "workspace/trials.h"

class QLabel;
class QCheckBox;
class QLineEdit;
class QSpinBox;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace codeforge {

/// "Find the Instructions...": for the work RAM codes of a cheat, the
/// instructions of the open ROM that write that RAM (or read it, as the
/// command line's find --reads), each with Game Genie codes that stop the
/// write or store the code's value; the direct page forms are read with the
/// direct page given (find --dp). The codes a person ticks become new
/// cheats; one code per instruction, since its codes exclude each other.
class FindInstructionsDialog : public QDialog {
    Q_OBJECT
public:
    /// `rom` must be traced and stay open while the dialog is; `ramCodes`
    /// are the cheat's work RAM codes.
    FindInstructionsDialog(const workspace::RomWorkspace& rom, const CheatEntry& cheat,
                           std::vector<Cheat> ramCodes, QWidget* parent = nullptr);
    ~FindInstructionsDialog() override;
    FindInstructionsDialog(const FindInstructionsDialog&) = delete;
    FindInstructionsDialog& operator=(const FindInstructionsDialog&) = delete;

    /// "Try All": runs every code listed in a SNES core in the background,
    /// as find --try does (the frames and buttons given, from power-on,
    /// watching each code's address), and marks each code with how it
    /// held; the status line says why not (no core here, a press that is
    /// no press, the core's failure).
    void tryAll();
    /// The line beside Try All.
    [[nodiscard]] QString tryStatus() const;

    /// The instructions, each with its codes as checkable children.
    [[nodiscard]] QTreeWidget& tree() const { return *m_tree; }

    /// The cheats of the codes ticked, in the list's order: the cheat's
    /// description with what the code does, switched off.
    [[nodiscard]] std::vector<CheatEntry> chosen() const;

signals:
    /// The codes were tried, or could not be.
    void tried();

private:
    /// Lists the instructions as the options ask, the ticks cleared.
    void search();
    /// Marks the codes with how they held.
    void showTried();

    /// The instructions listed for one RAM code, and their tree items.
    struct Listed {
        Cheat code;
        std::vector<disasm::AccessCandidate> found;
        std::vector<QTreeWidgetItem*> items;
    };
    using Trials = Result<std::vector<workspace::ProposalTrials>>;

    const workspace::RomWorkspace& m_rom;
    std::vector<Cheat> m_codes;
    std::string m_description;
    QRadioButton* m_reads = nullptr;
    QLineEdit* m_directPage = nullptr;
    QCheckBox* m_every = nullptr;
    QTreeWidget* m_tree = nullptr;
    QPushButton* m_add = nullptr;
    QSpinBox* m_frames = nullptr;
    QLineEdit* m_presses = nullptr;
    QPushButton* m_tryAll = nullptr;
    QLabel* m_tryStatus = nullptr;
    std::vector<Listed> m_listed;
    std::uint32_t m_triedFrames = 0;
    QFutureWatcher<Trials> m_trials;
};

} // namespace codeforge
