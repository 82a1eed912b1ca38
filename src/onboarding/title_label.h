#pragma once

#include <QFontMetrics>
#include <QLabel>

namespace mirovane {

// A title on one line while the room allows it, wrapped when it does not, never cut. A plain
// wrapping label asks for a narrow, many-line shape even where one line would fit.
class TitleLabel : public QLabel {
public:
    explicit TitleLabel(const QString& text, QWidget* parent = nullptr)
        : QLabel(text, parent)
    {
        setWordWrap(true);
    }

    QSize sizeHint() const override
    {
        ensurePolished();
        const QMargins m = contentsMargins();
        const int width = QFontMetrics(font()).horizontalAdvance(text()) + m.left() + m.right() + 2 * margin() + 1;
        return QSize(width, heightForWidth(width));
    }
};

} // namespace mirovane
