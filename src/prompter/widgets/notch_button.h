#pragma once

#include <QAbstractButton>
#include <QColor>

namespace mirovane {

// A plain button of the notch bar: a symbol in a fixed frame, optionally on a filled circle.
class NotchButton final : public QAbstractButton {
    Q_OBJECT

public:
    NotchButton(const QString& symbol, double symbolPoints, QSize frame, QWidget* parent = nullptr);

    QString symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);
    // A circle filling the frame behind the symbol; an invalid colour draws none.
    void setCircle(const QColor& colour);

    // The accessibility label and the help text shown on hover (none when empty).
    void setTexts(const QString& label, const QString& help);

    QSize sizeHint() const override { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    double symbolPoints_;
    QSize frame_;
    QColor colour_ = Qt::white;
    QColor circle_;
};

} // namespace mirovane
