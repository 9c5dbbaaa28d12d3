#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "cheattable/romlookup.h"

namespace codeforge {

/// The ROM image the windows share: opened read-only from the converter or
/// the cheat list, looked up by both, forgotten by either.
class RomSession : public QObject {
    Q_OBJECT
public:
    explicit RomSession(QObject* parent = nullptr);

    /// Opens the image at `path` in place of the one open; returns "" or, when
    /// it is no usable image, the one-line reason and keeps the one open.
    /// `fallbackMapping` and `fallbackSpeed` read an image without a header.
    QString open(const QString& path, Mapping fallbackMapping, Speed fallbackSpeed);

    /// Forgets the image; nothing when none is open.
    void close();

    /// Reads the open image's codes by `named`, or by its header when none
    /// is named; returns "" or the one-line reason it cannot (an image
    /// without a header needs a mapping named), and then changes nothing.
    QString setMapping(std::optional<Mapping> named);

    /// The open image, or nullptr.
    [[nodiscard]] const OpenedRom* rom() const { return m_rom ? &*m_rom : nullptr; }

signals:
    /// A new image was opened.
    void opened();
    /// An image was opened or forgotten.
    void changed();

private:
    std::optional<OpenedRom> m_rom;
};

} // namespace codeforge
