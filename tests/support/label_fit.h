#pragma once

#include <QFontMetrics>
#include <QLabel>

namespace mirovane::test {

// Whether a label has the room to show all of its text, wrapped as it allows.
inline bool showsAllOfItsText(QLabel& label)
{
    label.ensurePolished();
    const QRect room = label.contentsRect();
    const int flags = label.wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
    const QRect needed
        = QFontMetrics(label.font()).boundingRect(QRect(0, 0, room.width(), 1 << 20), flags, label.text());
    return needed.width() <= room.width() && needed.height() <= room.height();
}

} // namespace mirovane::test
