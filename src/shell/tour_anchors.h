#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace mirovane {

// The widgets the guided tour points at, by target name ("stage", "scripts", "camera", …). A later
// registration of a name wins; a widget that is gone counts as no anchor.
class TourAnchors : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void registerAnchor(const QString& name, QWidget* widget);
    QWidget* anchor(const QString& name) const;
    // The anchor's rectangle in `reference`'s coordinates; empty without a visible anchor.
    QRect rect(const QString& name, const QWidget* reference) const;

Q_SIGNALS:
    void changed();

private:
    QHash<QString, QPointer<QWidget>> m_anchors;
};

} // namespace mirovane
