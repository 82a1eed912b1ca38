#pragma once

#include <QAbstractButton>
#include <QColor>

namespace mirovane {

// A small swatch that opens the colour dialog (without opacity) when clicked; picked() reports a
// colour only when it differs from the one shown.
class ColourWell : public QAbstractButton {
    Q_OBJECT
public:
    explicit ColourWell(const QString& title, QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }
    // Shows the colour without reporting it.
    void setColour(const QColor& colour);
    // Takes a colour as if it was picked in the dialog.
    void pick(const QColor& colour);

    QSize sizeHint() const override { return { 38, 22 }; }

Q_SIGNALS:
    void picked(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openDialog();

    QString m_title;
    QColor m_colour = Qt::white;
};

} // namespace mirovane
