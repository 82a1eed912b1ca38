/*
 * Turns the size hints of four widgets handed in from outside into hand-set positions, without a
 * layout. Each resize runs arrange(), which compares the width with oneRowWidth(), chooses the
 * number of rows, fixes the toolbar's height to match and sets the geometries. oneRowWidth(),
 * minimumSizeHint() and arrange() describe the same sequence of groups and gaps, so a new group or
 * gap has to go into all three.
 */
#include "editor/editor_toolbar.h"

#include <QFrame>
#include <QResizeEvent>
#include <algorithm>

namespace mirovane {

namespace {

constexpr int kSpacing = 4;
constexpr int kSide = 8;
constexpr int kEnds = 4;

QWidget* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFixedSize(9, 18);
    line->setStyleSheet(QStringLiteral("color: rgba(255,255,255,40);"));
    return line;
}

} // namespace

EditorToolbar::EditorToolbar(
    QWidget* formatting, QWidget* typography, QWidget* structure, QWidget* exportMenu, QWidget* parent)
    : QWidget(parent)
    , m_formatting(formatting)
    , m_typography(typography)
    , m_structure(structure)
    , m_export(exportMenu)
    , m_firstDivider(divider(this))
    , m_secondDivider(divider(this))
{
    // The groups become children here, so the toolbar deletes them. The members must be set by
    // now, because rowHeight() below reads their hints.
    for (QWidget* part : { m_formatting, m_typography, m_structure, m_export })
        part->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(rowHeight() + 2 * kEnds);
}

int EditorToolbar::rowHeight() const
{
    int height = 0;
    for (QWidget* part : { m_formatting, m_typography, m_structure, m_export })
        height = std::max(height, part->sizeHint().height());
    return height;
}

int EditorToolbar::oneRowWidth() const
{
    return kSide + m_formatting->sizeHint().width() + kSpacing + m_firstDivider->width() + kSpacing
        + m_typography->sizeHint().width() + kSpacing + m_secondDivider->width() + kSpacing
        + m_structure->sizeHint().width() + kSpacing + 4 + kSpacing + m_export->sizeHint().width() + kSide;
}

QSize EditorToolbar::sizeHint() const
{
    return { oneRowWidth(), rowHeight() + 2 * kEnds };
}

QSize EditorToolbar::minimumSizeHint() const
{
    // The wider of the two rows sets the minimum; any narrower and a group would run past the
    // right edge.
    const int first = kSide + m_formatting->sizeHint().width() + kSpacing + m_firstDivider->width() + kSpacing
        + m_typography->sizeHint().width() + kSide;
    const int second
        = kSide + m_structure->sizeHint().width() + 2 * kSpacing + 4 + m_export->sizeHint().width() + kSide;
    return { std::max(first, second), rowHeight() + 2 * kEnds };
}

void EditorToolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void EditorToolbar::arrange()
{
    // Width alone decides, so the resize event that setFixedHeight() may cause cannot flip the
    // choice. With a row height of 28, one row makes 28 + 8 = 36 and two make 56 + 4 + 8 = 68.
    const bool twoRows = oneRowWidth() > width();
    const int row = rowHeight();
    const int height = twoRows ? 2 * row + kSpacing + 2 * kEnds : row + 2 * kEnds;
    m_twoRows = twoRows;
    if (this->height() != height)
        setFixedHeight(height);
    // Centres a part in its row and moves x past it: a part 20 high in a row of 28 at y = 4 starts
    // at 8.
    auto place = [&](QWidget* part, int& x, int y) {
        const QSize hint = part->sizeHint();
        part->setGeometry(x, y + (row - hint.height()) / 2, hint.width(), hint.height());
        x += hint.width() + kSpacing;
    };
    auto placeDivider = [&](QWidget* line, int& x, int y) {
        line->setGeometry(x, y + (row - line->height()) / 2, line->width(), line->height());
        x += line->width() + kSpacing;
    };
    int x = kSide;
    int y = kEnds;
    place(m_formatting, x, y);
    placeDivider(m_firstDivider, x, y);
    place(m_typography, x, y);
    if (twoRows) {
        m_secondDivider->hide();
        x = kSide;
        y += row + kSpacing;
    } else {
        m_secondDivider->show();
        placeDivider(m_secondDivider, x, y);
    }
    place(m_structure, x, y);
    const QSize exportHint = m_export->sizeHint();
    // Right-aligned, but at least 4 pixels beyond x, which already includes kSpacing. At width 600
    // a button 30 wide starts at 600 - 8 - 30 = 562.
    const int exportX = std::max(x + 4, width() - kSide - exportHint.width());
    m_export->setGeometry(exportX, y + (row - exportHint.height()) / 2, exportHint.width(), exportHint.height());
}

} // namespace mirovane
