/*
 * Gives assistive technology a view of the custom-drawn level meters and the segmented control.
 * Once install has registered the factory, Qt asks it for an interface by class name: a meter gets
 * a childless indicator with a text value, a segmented control gets a grouping whose segments
 * appear as child buttons. The segments have no QObject of their own, so the grouping creates
 * their interfaces on demand and owns them through registered ids. Meters report new levels
 * through levelChanged, which sends an event only when the text value differs.
 */
#include "shell/glass/glass_accessible.h"

#include "shell/glass/glass_segmented.h"
#include "shell/glass/large_level_meter.h"
#include "shell/glass/level_bars.h"
#include "shell/glass/level_meter_math.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <vector>

namespace mirovane {

namespace {

// Serves both meter classes; text() finds out which one it has and takes the value from that
// widget, while other kinds of text come from QAccessibleWidget.
class LevelMeterAccessible final : public QAccessibleWidget {
public:
    explicit LevelMeterAccessible(QWidget* meter)
        : QAccessibleWidget(meter, QAccessible::Indicator)
    {
    }

    // Overrides the base class, which would list child widgets; the meter is presented as a single
    // leaf.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Value)
            return QAccessibleWidget::text(kind);
        if (auto* bars = qobject_cast<LevelBars*>(widget()))
            return bars->accessibleValue();
        if (auto* meter = qobject_cast<LargeLevelMeter*>(widget()))
            return meter->accessibleValue();
        return {};
    }
};

// Stands for one position in the control, not for a particular item: after the item list changes,
// it describes whatever is at that index now. The QPointer turns null when the control is
// destroyed, which makes the interface invalid instead of leaving it dangling.
class SegmentAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SegmentAccessible(GlassSegmented* control, int index)
        : m_control(control)
        , m_index(index)
    {
    }

    bool isValid() const override { return m_control && m_index < m_control->items().size(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_control ? m_control->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_control); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Button; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name)
            return {};
        return m_control->items()[m_index].title;
    }
    void setText(QAccessible::Text, const QString&) override { }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // toAlignedRect rounds outwards, so a segment from x 10.4 to 50.2 becomes 10 to 51, 41
        // pixels wide, and covers its edges completely.
        const QRect local = m_control->segmentRects().value(m_index).toAlignedRect();
        return QRect(m_control->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Returns before the control is used, since it may be null here.
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.disabled = !m_control->isEnabled();
        state.invisible = !m_control->isVisible();
        state.selectable = true;
        state.checkable = true;
        state.selected = m_control->isSelected(m_index);
        state.checked = state.selected;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The action interface is a second base class at its own address, so the cast must happen
        // before the pointer becomes void*; the receiver casts it straight back.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& name) override
    {
        // Validity is tested before isEnabled because the control may be gone. A disabled control
        // ignores the press, as callers can ask for an action whatever the state says.
        if (name == pressAction() && isValid() && m_control->isEnabled())
            m_control->activate(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<GlassSegmented> m_control;
    int m_index;
};

// Keeps one registered interface per segment, at the vector position equal to the segment's index,
// so repeated queries return the same object.
class SegmentedAccessible final : public QAccessibleWidget {
public:
    explicit SegmentedAccessible(GlassSegmented* control)
        : QAccessibleWidget(control, QAccessible::Grouping)
    {
    }

    // The segment interfaces belong to no QObject whose destruction would release them, so they
    // are removed from Qt's registry here.
    ~SegmentedAccessible() override
    {
        for (const QAccessible::Id id : m_children)
            QAccessible::deleteAccessibleInterface(id);
    }

    GlassSegmented* control() const { return static_cast<GlassSegmented*>(widget()); }

    int childCount() const override { return int(control()->items().size()); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Fills the gap in order to keep position and index equal: asking for child 2 first
        // creates 0, 1 and 2. If the item list shrinks, surplus entries stay stored but are out of
        // reach through the bounds check above.
        while (int(m_children.size()) <= index) {
            auto* made = new SegmentAccessible(control(), int(m_children.size()));
            m_children.push_back(QAccessible::registerAccessibleInterface(made));
        }
        return QAccessible::accessibleInterface(m_children[size_t(index)]);
    }

    // Searches only the interfaces made so far, which is enough because a segment's interface
    // first comes into being in child().
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (size_t index = 0; index < m_children.size(); ++index) {
            if (QAccessible::accessibleInterface(m_children[index]) == child)
                return int(index);
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Accessibility clients pass screen coordinates, while segmentAt works in the control's
        // own.
        const int index = control()->segmentAt(control()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }

private:
    // Mutable because the const child() adds to it on demand.
    mutable std::vector<QAccessible::Id> m_children;
};

// Returning null tells Qt to go on looking, so other widgets keep their usual interfaces. The
// names carry the namespace because that is how the meta-object spells them, and the matched name
// is what justifies the static casts.
QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("mirovane::LevelBars") || className == QLatin1String("mirovane::LargeLevelMeter"))
        return new LevelMeterAccessible(static_cast<QWidget*>(object));
    if (className == QLatin1String("mirovane::GlassSegmented"))
        return new SegmentedAccessible(static_cast<GlassSegmented*>(object));
    return nullptr;
}

} // namespace

void GlassAccessible::install()
{
    // The static's initializer runs once, so repeated calls don't register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    (void)installed;
}

void GlassAccessible::levelChanged(QWidget* meter, double peakBefore, bool activeBefore, double peak, bool active)
{
    if (!QAccessible::isActive())
        return;
    const QString value = LevelMeterMath::accessibleValue(peak, active);
    // Compares the texts rather than the raw peaks, so level changes that read the same cause no
    // announcement.
    if (value == LevelMeterMath::accessibleValue(peakBefore, activeBefore))
        return;
    QAccessibleValueChangeEvent event(meter, value);
    QAccessible::updateAccessibility(&event);
}

} // namespace mirovane
