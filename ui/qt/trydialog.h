#pragma once

#include <QDialog>
#include <QFutureWatcher>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "result/result.h"
#include "workspace/trials.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace codeforge {

/// "Try in an Emulator": a cheat's codes run on the open ROM in a SNES core,
/// as the command line's try runs them, in the background: the frames and
/// buttons of the runs and the work RAM addresses watched given here, then
/// the two last pictures (without and with the codes) and the try's record
/// (each watched address's values, and whether it holds with the codes).
class TryDialog : public QDialog {
    Q_OBJECT
public:
    /// `rom` is the image without copier header; `codes` the cheat's.
    TryDialog(std::vector<std::uint8_t> rom, std::vector<std::string> codes,
              const QString& description, QWidget* parent = nullptr);
    ~TryDialog() override;
    TryDialog(const TryDialog&) = delete;
    TryDialog& operator=(const TryDialog&) = delete;

    /// Starts the runs in the background; the status says why not (no
    /// core here, a word that is no address or press).
    void run();
    /// A run is under way.
    [[nodiscard]] bool running() const { return m_watcher.isRunning(); }

    /// The line under the fields: what the runs are doing, or why they
    /// could not run.
    [[nodiscard]] QString status() const;
    /// The pictures: without and with the codes (null before a run).
    [[nodiscard]] const QLabel& without() const { return *m_without; }
    [[nodiscard]] const QLabel& with() const { return *m_with; }
    /// The try's record in words.
    [[nodiscard]] QString told() const;

signals:
    /// The runs ended, with a record or a reason.
    void finished();

private:
    void showOutcome();

    std::vector<std::uint8_t> m_rom;
    std::vector<std::string> m_codes;
    QSpinBox* m_frames = nullptr;
    QLineEdit* m_presses = nullptr;
    QLineEdit* m_watch = nullptr;
    QLineEdit* m_state = nullptr;
    QLineEdit* m_core = nullptr;
    QPushButton* m_run = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_without = nullptr;
    QLabel* m_with = nullptr;
    QPlainTextEdit* m_record = nullptr;
    std::uint32_t m_runFrames = 0;
    QFutureWatcher<Result<workspace::CodesTried>> m_watcher;
};

} // namespace codeforge
