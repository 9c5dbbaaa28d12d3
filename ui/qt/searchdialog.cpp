/*
 * Collects state files in a list and reads each one whole on the GUI thread. It then reads every
 * state's work RAM through workspace::ramOfStates in a pool job watched by m_watcher. When the job
 * ends, showOutcome applies the chosen test and the spin box value to those RAM images. It fills
 * the tree with up to kListed addresses, one row each, built by report::SearchRecord. The Search
 * button stays disabled while the job runs, and a search that starts or fails ends with the
 * finished signal.
 */
#include "ui/qt/searchdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <array>
#include <chrono>
#include <utility>

#include "emu/run.h"
#include "emu/trial.h"
#include "files/files.h"
#include "report/tryrecord.h"
#include "ui/qt/qttext.h"
#include "workspace/trials.h"

namespace codeforge {

namespace {

// Handed to emu::sessionFor as the limit for the core's work.
constexpr std::chrono::seconds kWatchdog{60};

/// The tests as the command line names them, in its order.
struct TestEntry {
    const char* text;
    emu::Narrowing narrowing;
};
// The combo box lists these in this order, and showOutcome maps its index back through kTests.at,
// so the two must stay in step. The texts carry the SearchStatesDialog context that tr looks up
// when the combo box is filled.
constexpr std::array<TestEntry, 6> kTests = {{
    {QT_TRANSLATE_NOOP("SearchStatesDialog", "Changed"), emu::Narrowing::Changed},
    {QT_TRANSLATE_NOOP("SearchStatesDialog", "Same"), emu::Narrowing::Same},
    {QT_TRANSLATE_NOOP("SearchStatesDialog", "Increased"), emu::Narrowing::Increased},
    {QT_TRANSLATE_NOOP("SearchStatesDialog", "Decreased"), emu::Narrowing::Decreased},
    {QT_TRANSLATE_NOOP("SearchStatesDialog", "Equals (in the last state)"), emu::Narrowing::Equals},
    {QT_TRANSLATE_NOOP("SearchStatesDialog", "By (each time)"), emu::Narrowing::By},
}};

/// The most addresses listed.
constexpr std::size_t kListed = 1000;

} // namespace

SearchStatesDialog::SearchStatesDialog(std::vector<std::uint8_t> rom, QWidget* parent)
    : QDialog(parent), m_rom(std::move(rom))
{
    setWindowTitle(tr("Cheat Search Over States"));
    setObjectName(QStringLiteral("searchStates"));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("Open or drop the core's states in the order they were saved: "
                                "the work RAM addresses whose bytes pass the test from each "
                                "state to the next are kept."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_states = new QListWidget(this);
    m_states->setObjectName(QStringLiteral("states"));
    layout->addWidget(m_states);

    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(tr("&Add States..."), this);
    add->setObjectName(QStringLiteral("addStates"));
    connect(add, &QPushButton::clicked, this,
            [this] { addStates(QFileDialog::getOpenFileNames(this, tr("Add States"))); });
    auto* clear = new QPushButton(tr("C&lear"), this);
    // Empties the state list only; the last results stay shown.
    connect(clear, &QPushButton::clicked, m_states, &QListWidget::clear);
    m_test = new QComboBox(this);
    m_test->setObjectName(QStringLiteral("test"));
    for (const TestEntry& entry : kTests) {
        m_test->addItem(tr(entry.text));
    }
    m_value = new QSpinBox(this);
    m_value->setObjectName(QStringLiteral("value"));
    // Signed range, from -255 to 255, covering any difference of two byte values.
    m_value->setRange(-255, 255);
    m_search = new QPushButton(tr("&Search"), this);
    m_search->setObjectName(QStringLiteral("search"));
    connect(m_search, &QPushButton::clicked, this, &SearchStatesDialog::search);
    row->addWidget(add);
    row->addWidget(clear);
    row->addStretch(1);
    row->addWidget(m_test);
    row->addWidget(m_value);
    row->addWidget(m_search);
    layout->addLayout(row);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    m_candidates = new QTreeWidget(this);
    m_candidates->setObjectName(QStringLiteral("candidates"));
    m_candidates->setRootIsDecorated(false);
    // Fixed-width, so the address and value columns line up.
    m_candidates->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QStringList headings;
    // Headings come from report::searchFields, the same fields whose values SearchRecord gives
    // each row in showOutcome.
    for (const report::Field& field : report::searchFields()) {
        headings << fromUtf8(field.label);
    }
    m_candidates->setHeaderLabels(headings);
    layout->addWidget(m_candidates, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &SearchStatesDialog::showOutcome);
    // Without loadable cores the search can never start, and the status says why from the start.
    if (!emu::canLoadCores()) {
        m_status->setText(fromUtf8(emu::kNoCoresHere));
        m_search->setEnabled(false);
    }
    resize(560, 480);
}

SearchStatesDialog::~SearchStatesDialog()
{
    // Blocks until a running search ends, so the watcher is not destroyed under it.
    m_watcher.waitForFinished();
}

QString SearchStatesDialog::status() const
{
    return m_status->text();
}

void SearchStatesDialog::addStates(const QStringList& paths)
{
    m_states->addItems(paths);
}

void SearchStatesDialog::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void SearchStatesDialog::dropEvent(QDropEvent* event)
{
    QStringList paths;
    // Only local files are added; other URLs are dropped without a word.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    addStates(paths);
    event->acceptProposedAction();
}

void SearchStatesDialog::search()
{
    // A click during a search is ignored, without the finished signal.
    if (m_watcher.isRunning()) {
        return;
    }
    // Opened before any state file is read, so a core that cannot load is reported first.
    const Result<emu::Session> session = emu::sessionFor({}, kWatchdog);
    if (!session) {
        m_status->setText(fromUtf8(session.message()));
        emit finished();
        return;
    }
    std::vector<std::vector<std::uint8_t>> states;
    for (int i = 0; i < m_states->count(); ++i) {
        // Each file is read whole, up to emu::kLargestState. The first one that fails stops the
        // search, with its reason shown.
        const Result<std::vector<char>> bytes =
            readWholeFile(toPath(m_states->item(i)->text()), emu::kLargestState);
        if (!bytes) {
            m_status->setText(fromUtf8(bytes.message()));
            emit finished();
            return;
        }
        states.emplace_back(bytes->begin(), bytes->end());
    }
    if (states.empty()) {
        m_status->setText(tr("Add the states to search first."));
        emit finished();
        return;
    }
    m_status->setText(tr("Reading %1 states\u2026").arg(states.size()));
    m_search->setEnabled(false);
    m_watcher.setFuture(
        QtConcurrent::run([rom = m_rom, session = *session, states = std::move(states)] {
            return workspace::ramOfStates(rom, session, states);
        }));
}

void SearchStatesDialog::showOutcome()
{
    m_search->setEnabled(true);
    m_candidates->clear();
    const Rams rams = m_watcher.result();
    if (!rams) {
        m_status->setText(fromUtf8(rams.message()));
        emit finished();
        return;
    }
    // The test and value are read now, when the job has ended, so a change made during the run
    // applies.
    const auto chosen = static_cast<std::size_t>(m_test->currentIndex());
    const emu::SearchTest asked{kTests.at(chosen).narrowing, m_value->value()};
    const std::vector<std::uint32_t> kept = emu::searchRam(*rams, asked);
    report::SearchRecord record;
    // At most kListed rows are listed. With 2500 addresses kept, the first 1000 are listed and the
    // status says so.
    for (std::size_t i = 0; i < kept.size() && i < kListed; ++i) {
        // One record is reused; each read refills it for this address.
        record.read(kept[i], *rams);
        QStringList cells;
        for (const report::Value& cell : record.values()) {
            cells << fromUtf8(report::screenText(cell));
        }
        new QTreeWidgetItem(m_candidates, cells);
    }
    // The second figure is one state's RAM size, or 0 when no RAM came back.
    m_status->setText(
        fromUtf8(report::searchKept(kept.size(), rams->empty() ? 0 : rams->front().size())) +
        (kept.size() > kListed ? tr("; the first %1 are listed").arg(kListed) : QString()));
    emit finished();
}

} // namespace codeforge
