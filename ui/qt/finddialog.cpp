#include "ui/qt/finddialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "codes/codewriter.h"
#include "disasm/find.h"
#include "report/findrecord.h"
#include "ui/qt/qttext.h"

namespace codeforge {

namespace {

/// Where a choice keeps its codes and what they do.
constexpr int kCodesRole = Qt::UserRole;
constexpr int kWhatRole = Qt::UserRole + 1;

} // namespace

FindInstructionsDialog::FindInstructionsDialog(const workspace::RomWorkspace& rom,
                                               const CheatEntry& cheat,
                                               const std::vector<Cheat>& ramCodes, QWidget* parent)
    : QDialog(parent), m_description(cheat.description)
{
    setWindowTitle(tr("Find the Instructions"));
    setObjectName(QStringLiteral("findInstructions"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        tr("A Game Genie cannot change RAM, but it can change the instructions that write it. "
           "Tick the codes to add as new cheats, one per instruction; each is checked by "
           "decoding it back."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("instructions"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({tr("Instruction or code"), tr("What it is, what it does")});
    m_tree->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(m_tree, 1);

    for (const Cheat& code : ramCodes) {
        const std::vector<report::InstructionFound> found =
            rom.traced()
                ? report::instructionsBehind(*rom.traced(), rom.bytes(), code.address, code.value)
                : std::vector<report::InstructionFound>{};
        const QString address = fromUtf8(std::string(busAddressText(code.address).view()));
        if (found.empty()) {
            auto* none = new QTreeWidgetItem(m_tree);
            none->setText(0, address);
            none->setText(1, tr("No instruction the trace can tell writes this address."));
            continue;
        }
        for (const report::InstructionFound& one : found) {
            auto* item = new QTreeWidgetItem(m_tree);
            item->setText(0, fromUtf8(one.line));
            item->setText(
                1,
                tr("%1, %2: %3").arg(fromUtf8(one.how), fromUtf8(one.reach), fromUtf8(one.why)) +
                    (one.before.empty() ? QString() : tr("; after %1").arg(fromUtf8(one.before))));
            item->setToolTip(1, item->text(1));
            for (const report::CodeChoice& choice : one.choices) {
                auto* child = new QTreeWidgetItem(item);
                child->setText(0, choice.codes.empty() ? tr("(no Game Genie code)")
                                                       : fromUtf8(choice.codes));
                child->setText(1, fromUtf8(choice.what));
                child->setToolTip(1, child->text(1));
                child->setData(0, kCodesRole, fromUtf8(choice.codes));
                child->setData(0, kWhatRole, fromUtf8(choice.what));
                if (!choice.codes.empty()) {
                    child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
                    child->setCheckState(0, Qt::Unchecked);
                } else {
                    child->setDisabled(true);
                }
            }
            item->setExpanded(true);
        }
    }
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* add =
        buttons->addButton(tr("&Add the Ticked Codes"), QDialogButtonBox::AcceptRole);
    add->setObjectName(QStringLiteral("addCodes"));
    add->setEnabled(false);
    // The codes of one instruction exclude each other: a write stopped
    // stores no value, and two ways of stopping it patch the same bytes.
    connect(m_tree, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem* item) {
        QTreeWidgetItem* instruction = item->parent();
        if (instruction == nullptr || item->checkState(0) != Qt::Checked) {
            return;
        }
        for (int i = 0; i < instruction->childCount(); ++i) {
            QTreeWidgetItem* other = instruction->child(i);
            if (other != item && other->checkState(0) == Qt::Checked) {
                other->setCheckState(0, Qt::Unchecked);
            }
        }
    });
    connect(m_tree, &QTreeWidget::itemChanged, this,
            [this, add] { add->setEnabled(!chosen().empty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(900, 420);
}

std::vector<CheatEntry> FindInstructionsDialog::chosen() const
{
    std::vector<CheatEntry> cheats;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_tree->topLevelItem(i);
        for (int j = 0; j < item->childCount(); ++j) {
            const QTreeWidgetItem* child = item->child(j);
            if (child->checkState(0) != Qt::Checked) {
                continue;
            }
            CheatEntry cheat;
            const std::string what = toUtf8(child->data(0, kWhatRole).toString());
            cheat.description = m_description.empty() ? what : m_description + " (" + what + ")";
            cheat.codes = toUtf8(child->data(0, kCodesRole).toString());
            cheat.enabled = false;
            cheats.push_back(std::move(cheat));
        }
    }
    return cheats;
}

} // namespace codeforge
