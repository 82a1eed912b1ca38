#pragma once

#include <QAbstractButton>
#include <QColor>

namespace mirovane {

// A button without bezel: a symbol, optionally followed by a text, in the label colour. The
// label is the tooltip and the accessible name. Changing a face repaints only this button.
class PlainSymbolButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol)

public:
    PlainSymbolButton(const QString& symbol, double symbolPoints, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    // Shown after the symbol, in `font`.
    void setTitle(const QString& title, const QFont& font);
    void setLabel(const QString& label);
    void setColour(const QColor& colour);
    // Space kept free before and after the content.
    void setPadding(int leading, int trailing);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    double m_points;
    QString m_title;
    QColor m_colour = Qt::white;
    int m_leading = 0;
    int m_trailing = 0;
};

// A one-line text of fixed size: a new text repaints the label and never asks for a layout,
// so a seconds tick or a status line stays cheap while the stage plays beneath.
class FixedText : public QWidget {
    Q_OBJECT

public:
    FixedText(const QFont& font, const QColor& colour, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setColour(const QColor& colour);
    // Ends a text that does not fit with "…".
    void setElided(bool elided) { m_elided = elided; }
    // Wide up to `maximum`, narrower when its row has no room; never asks for a new layout.
    void setWidths(int minimum, int maximum, int height);
    QSize sizeHint() const override { return maximumSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_colour;
    bool m_elided = true;
};

// A filled circle of fixed size.
class Dot : public QWidget {
    Q_OBJECT

public:
    Dot(int diameter, const QColor& colour, QWidget* parent = nullptr);
    void setColour(const QColor& colour);
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};

} // namespace mirovane
