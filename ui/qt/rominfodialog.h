#pragma once

#include <QDialog>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <vector>

#include "report/rompicture.h"

class QLabel;
class QPlainTextEdit;

namespace codeforge {

class RomSession;

/// The whole image as a grid of cells coloured by what the trace found:
/// code, data, not reached, the header; the cheats' codes marked where
/// they patch. Hovering a cell tells its place; clicking chooses it.
class RomPictureView : public QWidget {
    Q_OBJECT
public:
    explicit RomPictureView(QWidget* parent = nullptr);

    /// Shows `picture`, or nothing.
    void setPicture(std::optional<report::RomPicture> picture);
    [[nodiscard]] const std::optional<report::RomPicture>& picture() const { return m_picture; }

    /// The cell under `point`, if any.
    [[nodiscard]] std::optional<std::size_t> cellAt(QPoint point) const;
    /// The middle of `cell`, where a click chooses it.
    [[nodiscard]] QPoint pointOf(std::size_t cell) const;
    [[nodiscard]] std::optional<std::size_t> chosen() const { return m_chosen; }
    void choose(std::size_t cell);

    [[nodiscard]] QSize sizeHint() const override;

    static constexpr int kColumns = 64;

signals:
    /// A cell was chosen with the mouse or the keys.
    void cellChosen(std::size_t cell);
    /// The mouse rests on a cell.
    void cellHovered(std::size_t cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] QRect cellRect(std::size_t cell) const;

    std::optional<report::RomPicture> m_picture;
    std::optional<std::size_t> m_chosen;
};

/// ROM Information: the header's facts, the picture of the image and the
/// listing of the place chosen in it. The picture fills in when the
/// background trace is in.
class RomInformationDialog : public QDialog {
    Q_OBJECT
public:
    /// `marks`: the codes to mark, by ROM offset.
    RomInformationDialog(const RomSession& rom, std::vector<report::PictureMark> marks,
                         QWidget* parent = nullptr);

    [[nodiscard]] RomPictureView& pictureView() const { return *m_view; }
    [[nodiscard]] const QPlainTextEdit& listing() const { return *m_listing; }
    [[nodiscard]] QString placeText() const;

private:
    /// Draws the picture again from the session's trace.
    void refresh();
    void showCell(std::size_t cell);

    const RomSession& m_rom;
    std::vector<report::PictureMark> m_marks;
    RomPictureView* m_view = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_place = nullptr;
    QPlainTextEdit* m_listing = nullptr;
};

} // namespace codeforge
