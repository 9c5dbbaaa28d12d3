/*
 * Keeps at most one ROM workspace open, with a background trace of its code kept in step with it.
 * open, openCodeLog and setMapping call startTrace; setMapping does so only when neither the
 * image's trace nor a running job covers the new mapping. startTrace runs the workspace's trace
 * job on a thread pool, watched by m_trace. When the job finishes, takeTrace takes the result in
 * only if m_tracing still equals m_generation. close and every startTrace bump m_generation, so
 * the trace of a forgotten image is dropped.
 */
#include "ui/qt/romsession.h"

#include <QtConcurrent/QtConcurrentRun>

#include "ui/qt/qttext.h"

namespace codeforge {

RomSession::RomSession(QObject* parent) : QObject(parent)
{
    connect(&m_trace, &QFutureWatcher<Traced>::finished, this, &RomSession::takeTrace);
}

RomSession::~RomSession()
{
    // Cut the link to takeTrace before waiting, so a job that is finishing is not taken in by an
    // object being destroyed.
    m_trace.disconnect(this);
    m_trace.waitForFinished();
}

QString RomSession::open(const QString& path, Mapping fallbackMapping, Speed fallbackSpeed)
{
    workspace::Placement how;
    how.fallbackMapping = fallbackMapping;
    how.fallbackSpeed = fallbackSpeed;
    Result<workspace::RomWorkspace> result = workspace::RomWorkspace::open(toPath(path), how);
    if (!result) {
        return fromUtf8(result.message());
    }
    // The image is replaced only on success. startTrace then bumps the generation, so the old
    // image's trace cannot land on this one.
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
    if (const Result<void> placed = m_rom->place(named); !placed) {
        return fromUtf8(placed.message());
    }
    // Another mapping drops the trace; one under way by it is waited for.
    if (!m_rom->traced() && !(m_trace.isRunning() && m_tracingMapping == m_rom->mapping())) {
        startTrace();
    }
    emit changed();
    return {};
}

QString RomSession::openCodeLog(const QString& path)
{
    if (!m_rom) {
        return tr("Open the ROM image the log was made for first.");
    }
    if (const Result<void> taken = m_rom->openCodeLog(toPath(path)); !taken) {
        return fromUtf8(taken.message());
    }
    startTrace();
    emit changed();
    return {};
}

void RomSession::close()
{
    if (!m_rom) {
        return;
    }
    m_rom.reset();
    // Makes takeTrace ignore a trace still running for the forgotten image.
    ++m_generation;
    emit changed();
}

void RomSession::waitForTrace()
{
    if (tracing()) {
        m_trace.waitForFinished();
        // Taken in here at once, because the watcher's finished signal comes later through the
        // event loop. By then traced() is true and takeTrace returns.
        takeTrace();
    }
}

void RomSession::startTrace()
{
    ++m_generation;
    m_tracing = m_generation;
    // The job reads its own copy: the image may be closed before it ends.
    m_tracingMapping = m_rom->mapping();
    m_trace.setFuture(QtConcurrent::run(m_rom->traceJob()));
}

void RomSession::takeTrace()
{
    const QFuture<Traced> future = m_trace.future();
    if (!future.isFinished() || future.isCanceled() || future.resultCount() == 0 ||
        m_tracing != m_generation || !m_rom || m_rom->traced()) {
        return;
    }
    // Taken only while it fits the mapping the codes are read by now.
    m_rom->adoptTrace(future.result());
    if (m_rom->traced()) {
        emit changed();
    }
}

} // namespace codeforge
