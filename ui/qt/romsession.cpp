#include "ui/qt/romsession.h"

#include <QtConcurrent/QtConcurrentRun>

#include <vector>

#include "ui/qt/qttext.h"

namespace codeforge {

RomSession::RomSession(QObject* parent) : QObject(parent)
{
    connect(&m_trace, &QFutureWatcher<Traced>::finished, this, &RomSession::takeTrace);
}

RomSession::~RomSession()
{
    m_trace.disconnect(this);
    m_trace.waitForFinished();
}

QString RomSession::open(const QString& path, Mapping fallbackMapping, Speed fallbackSpeed)
{
    RomOpenResult result = openRom(toPath(path), fallbackMapping, fallbackSpeed);
    if (!result) {
        return fromUtf8(result.message());
    }
    m_rom = std::move(*result);
    startTrace();
    emit opened();
    emit changed();
    return {};
}

QString RomSession::setMapping(std::optional<Mapping> named)
{
    if (!m_rom) {
        return {};
    }
    if (const Result<void> placed = placeOpenedRom(*m_rom, named); !placed) {
        return fromUtf8(placed.message());
    }
    // Another mapping drops the trace; one under way by it is waited for.
    if (!m_rom->code && !(m_trace.isRunning() && m_tracingMapping == m_rom->mapping)) {
        startTrace();
    }
    emit changed();
    return {};
}

void RomSession::close()
{
    if (!m_rom) {
        return;
    }
    m_rom.reset();
    ++m_generation;
    emit changed();
}

void RomSession::waitForTrace()
{
    if (tracing()) {
        m_trace.waitForFinished();
        takeTrace();
    }
}

void RomSession::startTrace()
{
    ++m_generation;
    m_tracing = m_generation;
    // The trace reads its own copy: the image may be closed before it ends.
    const std::span<const char> bytes = m_rom->image.rom();
    auto image = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    const Mapping mapping = m_rom->mapping;
    m_tracingMapping = mapping;
    m_trace.setFuture(QtConcurrent::run([image, mapping]() -> Traced {
        return std::make_shared<const disasm::CodeMap>(disasm::traceCode(*image, mapping));
    }));
}

void RomSession::takeTrace()
{
    const QFuture<Traced> future = m_trace.future();
    if (!future.isFinished() || future.isCanceled() || future.resultCount() == 0 ||
        m_tracing != m_generation || !m_rom || m_rom->code) {
        return;
    }
    Traced traced = future.result();
    if (!traced || traced->mapping() != m_rom->mapping) {
        return;
    }
    m_rom->code = std::move(traced);
    emit changed();
}

} // namespace codeforge
