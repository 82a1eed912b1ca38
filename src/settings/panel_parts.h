#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

class QBoxLayout;
class QComboBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace mirovane {

// Pieces the option panels share: the fixed-size scroll area they live in, captions, headings
// and the rounded card of the speech panel.
namespace PanelParts {

// A scroll area of exactly `width` × `height` around `content`, which fills its width.
QScrollArea* fixedScrollArea(QWidget* content, int width, int height, QWidget* parent);

// Text in the caption font (11 points), coloured as given (invalid: the palette's text).
QLabel* caption(const QString& text, QWidget* parent, const QColor& colour = {});
// A bold heading at the title-3 size (17 points).
QLabel* title(const QString& text, QWidget* parent);
// A semibold heading at the headline size (13 points).
QLabel* headline(const QString& text, QWidget* parent);
// A thin horizontal line.
QFrame* divider(QWidget* parent);

void setColour(QLabel* label, const QColor& colour);

// A picker that takes the width its row gives it, however long its rows are.
QComboBox* picker(QWidget* parent = nullptr);
// A picker's row: its title, then the control stretched over the rest of the width.
QWidget* labelledRow(const QString& title, QWidget* control, QWidget* parent);
// A box around `child`, so that a help hint, which hides itself when hints are off, can also be
// hidden by its panel.
QWidget* holder(QWidget* child, QWidget* parent);
// Selects the row whose data is `value`; none when no row has it.
void select(QComboBox* picker, const QVariant& value);

} // namespace PanelParts

// A card: its title with a symbol in the accent colour over its content, 12 points inside a
// rounded rectangle of faint white.
class PanelCard : public QFrame {
    Q_OBJECT
public:
    PanelCard(const QString& title, const QString& symbol, QWidget* parent = nullptr);
    QVBoxLayout* body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_body = nullptr;
};

} // namespace mirovane
