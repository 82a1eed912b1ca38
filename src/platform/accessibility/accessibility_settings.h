#pragma once

#include <QObject>

namespace mirovane::platform {

// The desktop's accessibility wishes that change how the interface draws: fewer animations and
// solid surfaces instead of translucent glass. Readers ask when they paint and repaint on
// changed(). Main thread.
class AccessibilitySettings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool reduceMotion() const = 0;
    virtual bool reduceTransparency() const = 0;

Q_SIGNALS:
    // Either value changed.
    void changed();
};

} // namespace mirovane::platform
