#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace mirovane {

// Tab order of the main window by what the presenter sees, not by the order the panels were
// made in: the top bar left to right, then the columns and the stage from left to right, each
// top to bottom, then the studio bar left to right. Worked out afresh at every press, since the
// window makes its panels anew (stage and editor take turns). The control reached is marked by
// a focus ring. Main thread.
class TabChain {
public:
    // The controls Tab visits in `window`, in order: shown, enabled, taking focus by Tab.
    static QList<QWidget*> order(QWidget* window);
    // Moves the focus one step on (or back) and rings the control reached; false without any.
    static bool move(QWidget* window, bool next);
};

// The ring around the control the keyboard reached; it follows the control and goes when the
// focus leaves it. Controls that draw their own ring set the property "ownFocusRing".
class FocusRing final : public QWidget {
    Q_OBJECT
public:
    explicit FocusRing(QWidget* window);

    void ring(QWidget* control);
    QWidget* target() const { return m_target; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void follow();
    void release();

    QPointer<QWidget> m_target;
    int m_timer = 0;
};

} // namespace mirovane
