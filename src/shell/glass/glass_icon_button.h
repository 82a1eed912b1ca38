#pragma once

#include "shell/glass/glass_button_surface.h"
#include "shell/glass/kept_face.h"

#include <QAbstractButton>

namespace mirovane {

// A round icon button on a GlassButtonSurface. The symbol name stays in the `symbol` property;
// the label is the tooltip and the accessible name. The whole circle takes clicks; clicked()
// runs the action. Disabled, it draws at 0.45.
class GlassIconButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol)
    Q_PROPERTY(QString label READ label WRITE setLabel)
    Q_PROPERTY(double diameter READ diameter WRITE setDiameter)
    Q_PROPERTY(bool prominent READ isProminent WRITE setProminent)
    Q_PROPERTY(QColor tint READ tint WRITE setTint)
    Q_PROPERTY(QColor ring READ ring WRITE setRing)
    Q_PROPERTY(QColor iconTint READ iconTint WRITE setIconTint)
public:
    GlassIconButton(const QString& symbol, const QString& label, double diameter = 32, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    QString label() const { return m_label; }
    void setLabel(const QString& label);
    double diameter() const { return m_diameter; }
    void setDiameter(double diameter);
    bool isProminent() const { return m_surface.prominent; }
    void setProminent(bool prominent);
    QColor tint() const { return m_surface.tint; }
    void setTint(const QColor& tint);
    // Invalid colours mean none.
    QColor ring() const { return m_surface.ring; }
    void setRing(const QColor& ring);
    QColor iconTint() const { return m_iconTint; }
    void setIconTint(const QColor& iconTint);

    const GlassButtonSurface& surface() const { return m_surface; }

    // The icon's size in points: 0.42 of the diameter.
    static double iconPoints(double diameter);
    // The square the icon is centred in: the whole button in this look.
    static QSizeF iconFrame(double diameter, bool prominent);
    // White when prominent, else the icon tint, else the ring, else the primary label colour.
    static QColor iconColour(bool prominent, const QColor& iconTint, const QColor& ring);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void changed();

    QString m_symbol;
    QString m_label;
    double m_diameter;
    GlassButtonSurface m_surface;
    QColor m_iconTint;
    bool m_keyboardFocus = false;
    KeptFace m_face;
};

} // namespace mirovane
