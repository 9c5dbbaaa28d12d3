/*
 * Lists the instructions the ROM's trace shows writing or reading the address of each RAM code it
 * was given, with each instruction's proposed Game Genie codes as checkable children. search
 * rebuilds the tree and m_listed whenever the access kind, the direct page or Every match changes.
 * tryAll runs every proposal in an emulator session on a worker thread through m_trials, and
 * showTried writes each result into a third column, matching m_listed's entries to tree items by
 * index. chosen turns the ticked children into new, disabled cheat entries named after the source
 * cheat. Every finished or failed try emits tried.
 */
#include "ui/qt/finddialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <utility>

#include "codes/codewriter.h"
#include "disasm/find.h"
#include "emu/run.h"
#include "emu/trial.h"
#include "report/findrecord.h"
#include "ui/qt/qttext.h"

namespace codeforge {

namespace {

/// Where a choice keeps its codes and what they do.
constexpr int kCodesRole = Qt::UserRole;
// Both roles sit on column 0 of a child item, and chosen reads them back from there.
constexpr int kWhatRole = Qt::UserRole + 1;

} // namespace

FindInstructionsDialog::FindInstructionsDialog(const workspace::RomWorkspace& rom,
                                               const CheatEntry& cheat, std::vector<Cheat> ramCodes,
                                               QWidget* parent)
    : QDialog(parent), m_rom(rom), m_codes(std::move(ramCodes)), m_description(cheat.description)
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

    // What the command line's find asks: --writes or --reads, and --dp.
    auto* options = new QHBoxLayout;
    // The write button is not kept: m_reads alone tells the two apart, and as sibling radio
    // buttons the two exclude each other.
    auto* writes = new QRadioButton(tr("Instructions that &write it"), this);
    writes->setObjectName(QStringLiteral("writes"));
    writes->setChecked(true);
    m_reads = new QRadioButton(tr("that &read it"), this);
    m_reads->setObjectName(QStringLiteral("reads"));
    auto* directPageLabel = new QLabel(tr("&Direct page:"), this);
    m_directPage = new QLineEdit(this);
    m_directPage->setObjectName(QStringLiteral("directPage"));
    m_directPage->setPlaceholderText(QStringLiteral("0000"));
    m_directPage->setMaxLength(4);
    // At most four hex digits; an empty field is allowed, and search reads it as 0000.
    m_directPage->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,4}")), m_directPage));
    // Twice the width of "0000".
    m_directPage->setFixedWidth(
        m_directPage->fontMetrics().horizontalAdvance(QStringLiteral("0000")) * 2);
    m_directPage->setToolTip(
        tr("The direct page register the direct page forms are read with (default 0000)"));
    directPageLabel->setBuddy(m_directPage);
    options->addWidget(writes);
    options->addWidget(m_reads);
    options->addSpacing(16);
    options->addWidget(directPageLabel);
    options->addWidget(m_directPage);
    options->addSpacing(16);
    // find --all: the matches in bytes no path reached that the list leaves out.
    m_every = new QCheckBox(tr("&Every match"), this);
    m_every->setObjectName(QStringLiteral("every"));
    m_every->setToolTip(
        tr("Also lists the matches in bytes no path reached that nothing shows to be code"));
    options->addWidget(m_every);
    options->addStretch(1);
    layout->addLayout(options);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("instructions"));
    // The instruction found, then what it is and does: the record's
    // columns on a screen; under each, its codes.
    QStringList headings;
    // Headings follow the record's fields that are shown on screen, in order; search fills each
    // row's columns in that same order.
    for (const report::Field& field : report::findFields()) {
        if (field.shownIn(report::Layout::Screen)) {
            headings << fromUtf8(field.label);
        }
    }
    m_tree->setColumnCount(static_cast<int>(headings.size()));
    m_tree->setHeaderLabels(headings);
    m_tree->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    layout->addWidget(m_tree, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_add = buttons->addButton(tr("&Add the Ticked Codes"), QDialogButtonBox::AcceptRole);
    m_add->setObjectName(QStringLiteral("addCodes"));
    // The codes of one instruction exclude each other: a write stopped
    // stores no value, and two ways of stopping it patch the same bytes.
    connect(m_tree, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem* item) {
        // Only a ticked child acts: its ticked siblings are unticked. Each untick emits
        // itemChanged again but stops at the tick test.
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
    // Connected after the exclusion handler, so chosen sees the final ticks; Add stays enabled
    // while any child is ticked.
    connect(m_tree, &QTreeWidget::itemChanged, this,
            [this] { m_add->setEnabled(!chosen().empty()); });
    // find --try: every code run in a core beside the run without codes.
    auto* trying = new QHBoxLayout;
    m_frames = new QSpinBox(this);
    m_frames->setObjectName(QStringLiteral("frames"));
    // The frame count runs from 1 to the emulator's limit.
    m_frames->setRange(1, static_cast<int>(emu::kFrameLimit));
    m_frames->setValue(static_cast<int>(emu::kDefaultFrames));
    m_frames->setSuffix(tr(" frames"));
    m_presses = new QLineEdit(this);
    m_presses->setObjectName(QStringLiteral("presses"));
    m_presses->setPlaceholderText(tr("buttons: A@10 START@1-5"));
    m_tryAll = new QPushButton(tr("&Try All"), this);
    m_tryAll->setObjectName(QStringLiteral("tryAll"));
    m_tryAll->setToolTip(tr("Runs each code in a SNES core beside the run without codes, "
                            "watching the address, and marks those under which it holds"));
    m_tryStatus = new QLabel(this);
    m_tryStatus->setObjectName(QStringLiteral("tryStatus"));
    m_tryStatus->setWordWrap(true);
    trying->addWidget(m_frames);
    trying->addWidget(m_presses, 1);
    trying->addWidget(m_tryAll);
    layout->addLayout(trying);
    layout->addWidget(m_tryStatus);
    connect(m_tryAll, &QPushButton::clicked, this, &FindInstructionsDialog::tryAll);
    // finished is delivered on the GUI thread, where showTried can touch the widgets.
    connect(&m_trials, &QFutureWatcherBase::finished, this, &FindInstructionsDialog::showTried);
    // Choosing reads disables Try All; tryAll also refuses then, and showTried re-enables it only
    // for writes.
    connect(m_reads, &QRadioButton::toggled, m_tryAll, &QWidget::setDisabled);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The first search runs before its triggers are connected, so the tree is filled once without
    // a signal.
    search();
    connect(m_reads, &QRadioButton::toggled, this, &FindInstructionsDialog::search);
    connect(m_directPage, &QLineEdit::textChanged, this, &FindInstructionsDialog::search);
    connect(m_every, &QCheckBox::toggled, this, &FindInstructionsDialog::search);
    resize(900, 420);
}

void FindInstructionsDialog::search()
{
    disasm::FindOptions options;
    options.access = m_reads->isChecked() ? disasm::Access::Reads : disasm::Access::Writes;
    // Empty: 0000, as the command line's default.
    options.directPage = static_cast<std::uint16_t>(m_directPage->text().toUInt(nullptr, 16));
    options.all = m_every->isChecked();
    // Keeps itemChanged, and with it the Add handler, quiet while items and check states are made;
    // Add is disabled at the end instead.
    const QSignalBlocker quiet(m_tree);
    m_tree->clear();
    m_tree->setColumnCount(2);
    // m_listed gets one entry per code, in m_codes order, even when nothing is found; tryAll and
    // showTried depend on that index match.
    m_listed.clear();
    // One record is reused, refilled for each candidate.
    report::FindRecord record({}, m_rom.image().copierHeaderSize());
    for (const Cheat& code : m_codes) {
        const disasm::FoundAccesses searched =
            m_rom.traced()
                ? disasm::searchAccesses(*m_rom.traced(), m_rom.bytes(), code.address, options)
                : disasm::FoundAccesses{};
        const std::vector<disasm::AccessCandidate>& found = searched.found;
        m_listed.push_back({code, found, {}});
        const QString address = fromUtf8(std::string(busAddressText(code.address).view()));
        // Adds a row for the matches left out of the list, after the code's other rows, only when
        // the search counted some.
        const auto tellLeftOut = [&] {
            if (searched.leftOut > 0) {
                auto* leftOut = new QTreeWidgetItem(m_tree);
                leftOut->setText(0, address);
                leftOut->setText(1, fromUtf8(report::leftOutText(searched.leftOut, *m_rom.traced(),
                                                                 "\"Every match\"")));
                leftOut->setToolTip(1, leftOut->text(1));
            }
        };
        if (found.empty()) {
            auto* none = new QTreeWidgetItem(m_tree);
            none->setText(0, address);
            none->setText(1, options.access == disasm::Access::Reads
                                 ? tr("No instruction the trace can tell reads this address.")
                                 : tr("No instruction the trace can tell writes this address."));
            tellLeftOut();
            continue;
        }
        for (const disasm::AccessCandidate& candidate : found) {
            // Refills the record for this instruction, with the code's value, before its values
            // and proposals are read.
            record.read(*m_rom.traced(), m_rom.bytes(), candidate, code.value);
            auto* item = new QTreeWidgetItem(m_tree);
            // Items are kept in the order of found, so showTried's index j finds candidate j's
            // row.
            m_listed.back().items.push_back(item);
            int column = 0;
            for (std::size_t i = 0; i < report::findFields().size(); ++i) {
                if (report::findFields()[i].shownIn(report::Layout::Screen)) {
                    item->setText(column++, fromUtf8(record.values()[i].text));
                }
            }
            item->setToolTip(1, item->text(1));
            for (const report::ProposedCode& choice : record.proposedCodes()) {
                auto* child = new QTreeWidgetItem(item);
                child->setText(0, choice.codes.empty() ? tr("(no Game Genie code)")
                                                       : fromUtf8(choice.codes));
                child->setText(1, fromUtf8(choice.what));
                child->setToolTip(1, child->text(1));
                child->setData(0, kCodesRole, fromUtf8(choice.codes));
                child->setData(0, kWhatRole, fromUtf8(choice.what));
                // A proposal without codes is shown disabled and cannot be ticked, so chosen never
                // returns it.
                if (!choice.codes.empty()) {
                    child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
                    child->setCheckState(0, Qt::Unchecked);
                } else {
                    child->setDisabled(true);
                }
            }
            item->setExpanded(true);
        }
        tellLeftOut();
    }
    // Every child starts unticked, so there is nothing to add yet.
    m_add->setEnabled(false);
}

// Waits for a running try because the worker holds a reference to m_rom.
FindInstructionsDialog::~FindInstructionsDialog()
{
    // The runs end under their watchdog; the workspace they read stays
    // until then.
    m_trials.waitForFinished();
}

QString FindInstructionsDialog::tryStatus() const
{
    return m_tryStatus->text();
}

void FindInstructionsDialog::tryAll()
{
    // A click while trials run, or with reads chosen, is ignored.
    if (m_trials.isRunning() || m_reads->isChecked()) {
        return;
    }
    const Result<emu::Session> session = emu::sessionFor({}, std::chrono::seconds(60));
    // A failed session ends here with its message and tried, so a listener on tried learns of
    // failures too.
    if (!session) {
        m_tryStatus->setText(fromUtf8(session.message()));
        emit tried();
        return;
    }
    emu::Plan plan;
    plan.frames = static_cast<std::uint32_t>(m_frames->value());
    Result<std::vector<emu::Press>> presses = emu::readPressLine(toUtf8(m_presses->text()));
    if (!presses) {
        m_tryStatus->setText(fromUtf8(presses.message()));
        emit tried();
        return;
    }
    plan.presses = std::move(*presses);
    // Kept so showTried describes this run's frame count even if the spin box changes meanwhile.
    m_triedFrames = plan.frames;
    m_tryStatus->setText(tr("Trying the codes\u2026"));
    m_tryAll->setEnabled(false);
    // The worker gets its own copy of each code and its candidates; only the workspace is shared,
    // by reference.
    std::vector<std::pair<Cheat, std::vector<disasm::AccessCandidate>>> asked;
    for (const Listed& listed : m_listed) {
        asked.emplace_back(listed.code, listed.found);
    }
    m_trials.setFuture(QtConcurrent::run([&rom = m_rom, session = *session, plan = std::move(plan),
                                          asked = std::move(asked)]() -> Trials {
        std::vector<workspace::ProposalTrials> all;
        for (const auto& [code, found] : asked) {
            if (found.empty()) {
                // A code with no instruction gets an empty entry so the results stay aligned with
                // m_listed.
                all.emplace_back();
                continue;
            }
            Result<workspace::ProposalTrials> trials = workspace::tryProposals(
                rom, session, *disasm::workRamAddress(code.address), found, code.value, plan);
            if (!trials) {
                // The first failing code fails the whole batch, and the results gathered so far
                // are dropped.
                return failed(trials.message());
            }
            all.push_back(std::move(*trials));
        }
        return all;
    }));
}

void FindInstructionsDialog::showTried()
{
    m_tryAll->setEnabled(!m_reads->isChecked());
    const Trials trials = m_trials.result();
    if (!trials) {
        m_tryStatus->setText(fromUtf8(trials.message()));
        emit tried();
        return;
    }
    // The column with the tried heading is added only once results are in.
    m_tree->setColumnCount(3);
    m_tree->headerItem()->setText(2, fromUtf8(report::findTriedFields().back().heading()));
    std::size_t holding = 0;
    // Each level stops at the shorter of the listing and the results.
    for (std::size_t i = 0; i < m_listed.size() && i < trials->size(); ++i) {
        const Listed& listed = m_listed[i];
        const std::uint32_t address = *disasm::workRamAddress(listed.code.address);
        for (std::size_t j = 0; j < listed.items.size() && j < (*trials)[i].size(); ++j) {
            QTreeWidgetItem* item = listed.items[j];
            const std::vector<report::Tried>& marks = (*trials)[i][j];
            for (int k = 0; k < item->childCount() && k < static_cast<int>(marks.size()); ++k) {
                const report::Tried& mark = marks[static_cast<std::size_t>(k)];
                item->child(k)->setText(2, fromUtf8(report::triedText(
                                               mark, address, listed.code.value, m_triedFrames)));
                if (mark.holding == emu::Holding::Holds) {
                    ++holding;
                }
            }
        }
    }
    // For example, "1 code holds." for one code and "3 codes hold." for three; none gives "0 codes
    // hold."
    m_tryStatus->setText(holding == 1 ? tr("1 code holds.") : tr("%1 codes hold.").arg(holding));
    emit tried();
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
            // A source "Infinite lives" with what "stop the write" gives "Infinite lives (stop the
            // write)"; an empty source description leaves the what alone.
            cheat.description = m_description.empty() ? what : m_description + " (" + what + ")";
            cheat.codes = toUtf8(child->data(0, kCodesRole).toString());
            // Each new cheat starts disabled.
            cheat.enabled = false;
            cheats.push_back(std::move(cheat));
        }
    }
    return cheats;
}

} // namespace codeforge
