#include "ui/qt/romsession.h"

#include "ui/qt/qttext.h"

namespace codeforge {

RomSession::RomSession(QObject* parent) : QObject(parent) {}

QString RomSession::open(const QString& path, Mapping fallbackMapping, Speed fallbackSpeed)
{
    RomOpenResult result = openRom(toPath(path), fallbackMapping, fallbackSpeed);
    if (!result) {
        return fromUtf8(result.message());
    }
    m_rom = std::move(*result);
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
    emit changed();
    return {};
}

void RomSession::close()
{
    if (!m_rom) {
        return;
    }
    m_rom.reset();
    emit changed();
}

} // namespace codeforge
