#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

#include "workspace/romworkspace.h"

namespace codeforge {

/// The ROM image the windows share: opened read-only from the converter or
/// the cheat list, looked up by both, forgotten by either. Its code is
/// traced in the background (the workspace's traceJob), so opening stays
/// instant; until the trace is in, the workspace has none (`traced()`) and
/// lookups tell the byte alone.
class RomSession : public QObject {
    Q_OBJECT
public:
    explicit RomSession(QObject* parent = nullptr);
    ~RomSession() override;
    RomSession(const RomSession&) = delete;
    RomSession& operator=(const RomSession&) = delete;

    /// Opens the image at `path` in place of the one open; returns "" or, when
    /// it is no usable image, the one-line reason and keeps the one open.
    /// `fallbackMapping` and `fallbackSpeed` read an image without a header.
    QString open(const QString& path, Mapping fallbackMapping, Speed fallbackSpeed);

    /// Takes the emulator's code/data log at `path` for the open image and
    /// traces it anew; returns "" or the one-line reason it cannot (no
    /// image open, no log, a log of another game), and then changes nothing.
    QString openCodeLog(const QString& path);
    /// Forgets the image; nothing when none is open.
    void close();

    /// Reads the open image's codes by `named`, or by its header when none
    /// is named; returns "" or the one-line reason it cannot (an image
    /// without a header needs a mapping named), and then changes nothing.
    QString setMapping(std::optional<Mapping> named);

    /// The open image, or nullptr.
    [[nodiscard]] const workspace::RomWorkspace* rom() const { return m_rom ? &*m_rom : nullptr; }

    /// An image is open and its code is being traced.
    [[nodiscard]] bool tracing() const { return m_rom && !m_rom->traced(); }

    /// Waits for the trace under way, if any, and takes it in.
    void waitForTrace();

signals:
    /// A new image was opened.
    void opened();
    /// An image was opened or forgotten, read by another mapping, or its
    /// code traced.
    void changed();

private:
    using Traced = workspace::RomWorkspace::Trace;

    /// Traces the open image by its mapping in the background.
    void startTrace();
    /// Takes in a finished trace, unless the image or its mapping changed
    /// since it started.
    void takeTrace();

    std::optional<workspace::RomWorkspace> m_rom;
    QFutureWatcher<Traced> m_trace;
    std::uint64_t m_generation = 0; ///< changes with each image and mapping
    std::uint64_t m_tracing = 0;    ///< the generation being traced
    Mapping m_tracingMapping = Mapping::LoRom;
};

} // namespace codeforge
