#include "shell/tab_chain.h"

#include "app/mirovane_theme.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimerEvent>
#include <algorithm>

namespace mirovane {

namespace {

constexpr int kOutset = 3;
constexpr int kFollowMs = 50;

// The panel a control belongs to: its ancestor just below the window's content.
QWidget* regionOf(QWidget* control, QWidget* content)
{
    QWidget* region = control;
    while (region->parentWidget() && region->parentWidget() != content)
        region = region->parentWidget();
    return region->parentWidget() == content ? region : control;
}

bool takesTab(QWidget* widget, QWidget* window)
{
    if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabled() || !widget->isVisibleTo(window))
        return false;
    if (widget->window() != window || widget->focusProxy())
        return false;
    // A scroll area's own frame holds nothing to press; its controls come in its place.
    return !qobject_cast<QScrollArea*>(widget);
}

// Where a control stands in `window` with every scroll area around it at its start: scrolled
// out of view above, it still comes after what stands above the area.
QPoint unscrolledPlace(QWidget* control, QWidget* window)
{
    for (QWidget* up = control->parentWidget(); up && up != window; up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        if (area && area->widget() && area->widget()->isAncestorOf(control))
            return unscrolledPlace(area->viewport(), window) + control->mapTo(area->widget(), QPoint());
    }
    return control->mapTo(window, QPoint());
}

// Rows from top to bottom, each left to right; two controls whose middles lie within a few
// points of each other share a row.
void readingOrder(QList<QWidget*>& controls, QWidget* window)
{
    const auto centre
        = [window](QWidget* w) { return QRectF(unscrolledPlace(w, window), w->size()).center(); };
    std::stable_sort(controls.begin(), controls.end(),
        [&](QWidget* a, QWidget* b) { return centre(a).y() < centre(b).y(); });
    for (qsizetype start = 0; start < controls.size();) {
        qsizetype end = start + 1;
        while (end < controls.size() && centre(controls[end]).y() - centre(controls[start]).y() < 12)
            ++end;
        std::stable_sort(controls.begin() + start, controls.begin() + end,
            [&](QWidget* a, QWidget* b) { return centre(a).x() < centre(b).x(); });
        start = end;
    }
}

} // namespace

QList<QWidget*> TabChain::order(QWidget* window)
{
    QWidget* content = window;
    if (auto* main = window->findChild<QWidget*>(QStringLiteral("content"), Qt::FindDirectChildrenOnly))
        content = main;
    QList<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (takesTab(widget, window))
            controls.append(widget);
    }
    // Regions: the top band, then the middle from left to right, then the bottom band.
    const double height = std::max(1, window->height());
    struct Region {
        QWidget* widget;
        int band;
        double x;
        QList<QWidget*> controls;
    };
    QList<Region> regions;
    for (QWidget* control : controls) {
        QWidget* region = regionOf(control, content);
        auto found = std::find_if(regions.begin(), regions.end(), [region](const Region& r) { return r.widget == region; });
        if (found == regions.end()) {
            const QRectF frame(region->mapTo(window, QPoint()), region->size());
            const int band = frame.center().y() < height * 0.12 ? 0 : frame.center().y() > height * 0.88 ? 2 : 1;
            regions.append({ region, band, frame.left(), {} });
            found = regions.end() - 1;
        }
        found->controls.append(control);
    }
    std::stable_sort(regions.begin(), regions.end(),
        [](const Region& a, const Region& b) { return a.band != b.band ? a.band < b.band : a.x < b.x; });
    QList<QWidget*> ordered;
    for (Region& region : regions) {
        readingOrder(region.controls, window);
        ordered += region.controls;
    }
    return ordered;
}

bool TabChain::move(QWidget* window, bool next)
{
    const QList<QWidget*> controls = order(window);
    if (controls.isEmpty())
        return false;
    QWidget* focus = window->focusWidget();
    // A control inside a composite (a spin box's field) counts as the composite.
    qsizetype at = -1;
    for (QWidget* w = focus; w && at < 0; w = w->parentWidget())
        at = controls.indexOf(w);
    const qsizetype count = controls.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    QWidget* reached = controls[to];
    reached->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Inside a scroll area the control comes into view first.
    for (QWidget* w = reached->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(reached);
            break;
        }
    }
    auto* ring = window->findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly);
    if (!ring)
        ring = new FocusRing(window);
    ring->ring(reached->property("ownFocusRing").toBool() ? nullptr : reached);
    return true;
}

FocusRing::FocusRing(QWidget* window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (m_target && now != m_target && !(now && m_target->isAncestorOf(now)))
            release();
    });
}

void FocusRing::ring(QWidget* control)
{
    release();
    if (!control)
        return;
    m_target = control;
    control->installEventFilter(this);
    m_timer = startTimer(kFollowMs);
    follow();
}

void FocusRing::release()
{
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = nullptr;
    if (m_timer)
        killTimer(m_timer);
    m_timer = 0;
    hide();
}

void FocusRing::follow()
{
    if (!m_target || !m_target->isVisible()) {
        hide();
        return;
    }
    const QRect frame = QRect(m_target->mapTo(parentWidget(), QPoint()), m_target->size())
                            .adjusted(-kOutset, -kOutset, kOutset, kOutset);
    if (geometry() != frame)
        setGeometry(frame);
    if (isHidden())
        show();
    // Above panels made after it, without restacking the window at every step.
    if (parentWidget()->children().constLast() != this)
        raise();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_target) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)
            follow();
        // Space belongs to the stage's bindings in this window: Return presses the ringed button.
        auto* button = qobject_cast<QAbstractButton*>(m_target);
        if (type == QEvent::KeyPress && button) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                button->click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::timerEvent(QTimerEvent* event)
{
    // Scrolling or a sliding column moves the control without telling it.
    if (event->timerId() == m_timer)
        follow();
    else
        QWidget::timerEvent(event);
}

void FocusRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = std::min(frame.height() / 2, 9.0);
    painter.setPen(QPen(MirovaneTheme::blue(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, radius, radius);
}

} // namespace mirovane
