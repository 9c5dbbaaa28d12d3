#pragma once

#include <QDialog>

#include <vector>

#include "cheatfiles/cheatlist.h"
#include "codes/cheat.h"
#include "workspace/romworkspace.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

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

    /// The instructions, each with its codes as checkable children.
    [[nodiscard]] QTreeWidget& tree() const { return *m_tree; }

    /// The cheats of the codes ticked, in the list's order: the cheat's
    /// description with what the code does, switched off.
    [[nodiscard]] std::vector<CheatEntry> chosen() const;

private:
    /// Lists the instructions as the options ask, the ticks cleared.
    void search();

    const workspace::RomWorkspace& m_rom;
    std::vector<Cheat> m_codes;
    std::string m_description;
    QRadioButton* m_reads = nullptr;
    QLineEdit* m_directPage = nullptr;
    QTreeWidget* m_tree = nullptr;
    QPushButton* m_add = nullptr;
};

} // namespace codeforge
