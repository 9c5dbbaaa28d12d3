/*
 * Builds the try dialog's form and runs a cheat's codes twice on copies of the ROM in a pool job.
 * run checks every field on the GUI thread: the core session, an optional start state, the button
 * presses and the watched addresses. It stops at the first bad one, puts the reason in the status
 * line and emits finished. Otherwise it hands copies of everything to workspace::tryCodes and
 * disables Run. showOutcome re-enables Run, shows each run's last picture and writes the try's
 * record as text, one field a line.
 */
#include "ui/qt/trydialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <span>
#include <utility>

#include "codes/codewriter.h"
#include "disasm/find.h"
#include "emu/run.h"
#include "emu/trial.h"
#include "files/files.h"
#include "report/listingrecord.h"
#include "report/tryrecord.h"
#include "ui/qt/qttext.h"

namespace codeforge {

namespace {

/// How long the runs may take, as the command line's default --timeout.
constexpr std::chrono::seconds kWatchdog{60};

// Splits on runs of white space, commas and semicolons and drops empty pieces. For example,
// "7E0100, 7E:0DBE" gives two words, with the colon staying inside the second.
QStringList words(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts);
}

// An empty picture gives a null pixmap, which leaves the label blank.
QPixmap pixmapOf(const emu::Picture& picture)
{
    if (picture.width == 0 || picture.height == 0) {
        return {};
    }
    // The QImage only wraps picture.rgb, three bytes a pixel with no padding, so a 256-wide
    // picture has 768-byte lines. copy() gives the pixmap data of its own.
    const QImage image(picture.rgb.data(), static_cast<int>(picture.width),
                       static_cast<int>(picture.height), static_cast<int>(picture.width * 3),
                       QImage::Format_RGB888);
    return QPixmap::fromImage(image.copy());
}

} // namespace

// rom and codes are kept so they can be copied into each run's job.
TryDialog::TryDialog(std::vector<std::uint8_t> rom, std::vector<std::string> codes,
                     const QString& description, QWidget* parent)
    : QDialog(parent), m_rom(std::move(rom)), m_codes(std::move(codes))
{
    setWindowTitle(tr("Try in an Emulator"));
    setObjectName(QStringLiteral("tryInEmulator"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        tr("Runs the game twice in a SNES core, from power-on or a state the core saved, with "
           "the same buttons: without the codes of \"%1\" and with them.")
            .arg(description),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    m_frames = new QSpinBox(this);
    m_frames->setObjectName(QStringLiteral("frames"));
    // From one frame up to emu::kFrameLimit.
    m_frames->setRange(1, static_cast<int>(emu::kFrameLimit));
    m_frames->setValue(static_cast<int>(emu::kDefaultFrames));
    form->addRow(tr("&Frames:"), m_frames);
    m_presses = new QLineEdit(this);
    m_presses->setObjectName(QStringLiteral("presses"));
    m_presses->setPlaceholderText(QStringLiteral("A@10 START@1-5 A+RIGHT@30"));
    form->addRow(tr("&Buttons:"), m_presses);
    m_watch = new QLineEdit(this);
    m_watch->setObjectName(QStringLiteral("watch"));
    m_watch->setPlaceholderText(QStringLiteral("7E0100 7E:0DBE"));
    form->addRow(tr("&Watch:"), m_watch);
    // try --state: where the play a code matters begins.
    auto* state = new QHBoxLayout;
    m_state = new QLineEdit(this);
    m_state->setObjectName(QStringLiteral("state"));
    // An empty field starts from power-on, because run reads a state only from a non-empty path.
    m_state->setPlaceholderText(tr("power-on"));
    auto* browse = new QPushButton(tr("B&rowse\u2026"), this);
    connect(browse, &QPushButton::clicked, this, [this] {
        // A cancelled dialog leaves the path already typed.
        const QString path = QFileDialog::getOpenFileName(this, tr("Start From a State"));
        if (!path.isEmpty()) {
            m_state->setText(path);
        }
    });
    state->addWidget(m_state, 1);
    state->addWidget(browse);
    form->addRow(tr("&State:"), state);
    m_core = new QLineEdit(this);
    m_core->setObjectName(QStringLiteral("core"));
    m_core->setPlaceholderText(tr("Debian's bsnes-mercury core"));
    form->addRow(tr("&Core:"), m_core);
    layout->addLayout(form);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    auto* pictures = new QGridLayout;
    m_without = new QLabel(this);
    m_without->setObjectName(QStringLiteral("without"));
    m_with = new QLabel(this);
    m_with->setObjectName(QStringLiteral("with"));
    // Headings go in row 0, with the two pictures under them in row 1.
    pictures->addWidget(new QLabel(tr("Without the codes"), this), 0, 0);
    pictures->addWidget(new QLabel(tr("With them"), this), 0, 1);
    pictures->addWidget(m_without, 1, 0);
    pictures->addWidget(m_with, 1, 1);
    layout->addLayout(pictures);

    m_record = new QPlainTextEdit(this);
    m_record->setObjectName(QStringLiteral("record"));
    m_record->setReadOnly(true);
    m_record->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(m_record, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_run = buttons->addButton(tr("&Run"), QDialogButtonBox::ActionRole);
    m_run->setObjectName(QStringLiteral("run"));
    connect(m_run, &QPushButton::clicked, this, &TryDialog::run);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // showOutcome runs on the GUI thread when the job ends.
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &TryDialog::showOutcome);

    if (!emu::canLoadCores()) {
        m_status->setText(fromUtf8(emu::kNoCoresHere));
        m_run->setEnabled(false);
    }
    resize(640, 560);
}

TryDialog::~TryDialog()
{
    // The runs end under their watchdog; the dialog waits for them.
    m_watcher.waitForFinished();
}

QString TryDialog::status() const
{
    return m_status->text();
}

QString TryDialog::told() const
{
    return m_record->toPlainText();
}

void TryDialog::run()
{
    // A click during a run is ignored, without the finished signal.
    if (running()) {
        return;
    }
    const Result<emu::Session> session =
        emu::sessionFor(toPath(m_core->text().trimmed()), kWatchdog);
    if (!session) {
        m_status->setText(fromUtf8(session.message()));
        emit finished();
        return;
    }
    emu::Plan plan;
    plan.frames = static_cast<std::uint32_t>(m_frames->value());
    if (const QString path = m_state->text().trimmed(); !path.isEmpty()) {
        // The whole state file, up to emu::kLargestState, becomes the runs' starting point.
        const Result<std::vector<char>> state = readWholeFile(toPath(path), emu::kLargestState);
        if (!state) {
            m_status->setText(fromUtf8(state.message()));
            emit finished();
            return;
        }
        plan.state.assign(state->begin(), state->end());
    }
    // The press line is parsed here, so a bad word is reported before any run.
    Result<std::vector<emu::Press>> presses = emu::readPressLine(toUtf8(m_presses->text()));
    if (!presses) {
        m_status->setText(fromUtf8(presses.message()));
        emit finished();
        return;
    }
    plan.presses = std::move(*presses);
    std::vector<std::uint32_t> watch;
    // Each word must read as a listing address and lie in work RAM. The first that fails stops the
    // run and is quoted in the status.
    for (const QString& word : words(m_watch->text())) {
        const Result<std::uint32_t> asked = report::listingAddress(toUtf8(word));
        const std::optional<std::uint32_t> ram =
            asked ? disasm::workRamAddress(*asked) : std::nullopt;
        if (!ram) {
            m_status->setText(tr("\"%1\" is no work RAM address (7E0000-7FFFFF)").arg(word));
            emit finished();
            return;
        }
        watch.push_back(*ram);
    }
    // Kept for the record, since the plan is moved into the job.
    m_runFrames = plan.frames;
    m_status->setText(tr("Running %1 frames twice\u2026").arg(plan.frames));
    m_run->setEnabled(false);
    // The job gets copies of everything it reads, so later edits to the fields or the dialog
    // cannot reach it.
    m_watcher.setFuture(QtConcurrent::run([rom = m_rom, session = *session, codes = m_codes,
                                           plan = std::move(plan), watch = std::move(watch)] {
        return workspace::tryCodes(rom, session, codes, plan, watch);
    }));
}

void TryDialog::showOutcome()
{
    m_run->setEnabled(true);
    const Result<workspace::CodesTried> tried = m_watcher.result();
    // A failure also clears the last run's pictures and record, so nothing stale stays beside the
    // reason.
    if (!tried) {
        m_status->setText(fromUtf8(tried.message()));
        m_without->clear();
        m_with->clear();
        m_record->clear();
        emit finished();
        return;
    }
    m_status->setText(tr("Both runs ran."));
    m_without->setPixmap(pixmapOf(tried->without.picture));
    m_with->setPixmap(pixmapOf(tried->with.picture));
    const report::TryRecord record("", tr("power-on").toStdString(), m_runFrames, tried->applied,
                                   tried->comparison, "");
    // The record's rows a screen shows, a list one item a line.
    QString text;
    // Fields and values are walked in step, up to the shorter of the two.
    const std::span<const report::Field> fields = report::tryFields();
    const std::span<const report::Value> values = record.values();
    for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i) {
        // Only fields shown on screen and values that are set get a line.
        if (!fields[i].shownIn(report::Layout::Screen) || values[i].isNull()) {
            continue;
        }
        text += fromUtf8(fields[i].heading()) + QLatin1Char(':');
        // A list's items go one to an indented line under the heading, as "Heading:\n  a\n  b\n".
        // Any other value follows the colon on the same line.
        if (values[i].kind == report::Value::Kind::List) {
            for (const std::string& item : values[i].items) {
                text += QStringLiteral("\n  ") + fromUtf8(item);
            }
        } else {
            text += QLatin1Char(' ') + fromUtf8(report::screenText(values[i]));
        }
        text += QLatin1Char('\n');
    }
    m_record->setPlainText(text);
    emit finished();
}

} // namespace codeforge
