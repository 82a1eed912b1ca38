/*
 * Holds the window and stage settings and signals listeners only on real changes. The setters end
 * in publish(), which compares, assigns and emits; persisted ones write to the defaults first,
 * mostly through store(). Setters that affect the ring light's spec emit a second, common signal
 * after their own, so a listener can fetch the whole spec again. Loading assigns the fields
 * directly and emits nothing.
 */
#include "app/glass_ui_state.h"

#include "platform/defaults/defaults.h"

#include <cmath>

namespace mirovane {

namespace {

// Each key is used both for loading in the constructor and for writing in its setter. Renaming one
// orphans the stored value, and the field starts from its default again.
const QString kRingLight = QStringLiteral("ringLight");
const QString kRingLightRound = QStringLiteral("ringLightRound");
const QString kRingLightSize = QStringLiteral("ringLightSize");
const QString kRingLightWidth = QStringLiteral("ringLightWidth");
const QString kRingLightBrightness = QStringLiteral("ringLightBrightness");
const QString kRingLightX = QStringLiteral("ringLightX");
const QString kRingLightY = QStringLiteral("ringLightY");
const QString kRingLightLocked = QStringLiteral("ringLightLocked");
const QString kStudioEdge = QStringLiteral("studioEdge");
const QString kPrompterVisible = QStringLiteral("prompterVisible");

template <typename T> bool same(const T& a, const T& b)
{
    return a == b;
}

// NaN counts as equal to NaN here, so that assigning it twice is no change.
bool same(double a, double b)
{
    // NaN never compares equal to itself, so the second test is needed. For doubles this overload
    // is chosen over the template because a non-template wins an equal match.
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

GlassUIState::GlassUIState(platform::Defaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_settingsTab(QStringLiteral("tasten"))
{
    // A value of another type than the field's, or one that cannot be used, leaves the default.
    const auto readBool
        = [&](const QString& key, bool& field) { field = m_defaults.value(key).toBool().value_or(field); };
    // The field still holds its initializer here, so value_or() falls back to it: without a usable
    // stored size, m_ringLightSize stays 0.92. Numbers are taken over without a range check.
    const auto readNumber
        = [&](const QString& key, double& field) { field = m_defaults.value(key).toNumber().value_or(field); };
    readBool(kRingLight, m_ringLight);
    readBool(kRingLightRound, m_ringLightRound);
    readNumber(kRingLightSize, m_ringLightSize);
    readNumber(kRingLightWidth, m_ringLightWidth);
    readNumber(kRingLightBrightness, m_ringLightBrightness);
    readNumber(kRingLightX, m_ringLightX);
    readNumber(kRingLightY, m_ringLightY);
    readBool(kRingLightLocked, m_ringLightLocked);
    // Two fallbacks in a row: a missing or non-string value becomes an empty string, and text that
    // studioEdgeFromRaw() does not recognise keeps the initial edge, bottom.
    m_studioEdge
        = studioEdgeFromRaw(m_defaults.value(kStudioEdge).toString().value_or(QString())).value_or(m_studioEdge);
    readBool(kPrompterVisible, m_prompterVisible);
}

// Built afresh from the fields at each call. The lock is not part of the spec, which is why
// setRingLightLocked() does not emit ringLightSpecChanged().
std::optional<RingLightSpec> GlassUIState::ringLightSpec() const
{
    if (!m_ringLight)
        return std::nullopt;
    RingLightSpec spec;
    spec.size = m_ringLightSize;
    spec.width = m_ringLightWidth;
    spec.round = m_ringLightRound;
    spec.brightness = m_ringLightBrightness;
    spec.centerX = m_ringLightX;
    spec.centerY = m_ringLightY;
    return spec;
}

template <typename T> bool GlassUIState::publish(T& field, const T& value, void (GlassUIState::*changed)())
{
    if (same(field, value))
        return false;
    // Assigned before the signal, so a slot that calls the getter sees the new value, and one that
    // assigns the same value again stops at the comparison above.
    field = value;
    Q_EMIT(this->*changed)();
    return true;
}

template <typename T> bool GlassUIState::store(const QString& key, T& field, T value, void (GlassUIState::*changed)())
{
    // Written before the comparison. If the stored size was unreadable and the field therefore
    // holds 0.92, assigning 0.92 repairs the stored value although no signal follows.
    m_defaults.set(key, value);
    return publish(field, value, changed);
}

void GlassUIState::setEditing(bool editing)
{
    publish(m_editing, editing, &GlassUIState::editingChanged);
}

void GlassUIState::setInspectorTab(InspectorTab tab)
{
    publish(m_inspectorTab, tab, &GlassUIState::inspectorTabChanged);
}

void GlassUIState::setSettingsTab(const QString& tab)
{
    publish(m_settingsTab, tab, &GlassUIState::settingsTabChanged);
}

void GlassUIState::setStageImage(const QImage& image)
{
    // QImage compares contents, so a separate copy with the same pixels causes no signal.
    publish(m_stageImage, image, &GlassUIState::stageImageChanged);
}

void GlassUIState::setRingLight(bool on)
{
    if (store(kRingLight, m_ringLight, on, &GlassUIState::ringLightChanged))
        Q_EMIT ringLightSpecChanged();
}

void GlassUIState::setRingLightRound(bool round)
{
    if (store(kRingLightRound, m_ringLightRound, round, &GlassUIState::ringLightRoundChanged))
        Q_EMIT ringLightSpecChanged();
}

void GlassUIState::setRingLightSize(double size)
{
    // Geometry changes are announced even while the light is off, when ringLightSpec() returns
    // none before and after.
    if (store(kRingLightSize, m_ringLightSize, size, &GlassUIState::ringLightSizeChanged))
        Q_EMIT ringLightSpecChanged();
}

void GlassUIState::setRingLightWidth(double width)
{
    if (store(kRingLightWidth, m_ringLightWidth, width, &GlassUIState::ringLightWidthChanged))
        Q_EMIT ringLightSpecChanged();
}

void GlassUIState::setRingLightBrightness(double brightness)
{
    if (store(kRingLightBrightness, m_ringLightBrightness, brightness, &GlassUIState::ringLightBrightnessChanged))
        Q_EMIT ringLightSpecChanged();
}

void GlassUIState::setRingLightX(double x)
{
    if (store(kRingLightX, m_ringLightX, x, &GlassUIState::ringLightXChanged))
        Q_EMIT ringLightSpecChanged();
}

void GlassUIState::setRingLightY(double y)
{
    if (store(kRingLightY, m_ringLightY, y, &GlassUIState::ringLightYChanged))
        Q_EMIT ringLightSpecChanged();
}

void GlassUIState::setRingLightLocked(bool locked)
{
    store(kRingLightLocked, m_ringLightLocked, locked, &GlassUIState::ringLightLockedChanged);
}

void GlassUIState::setStudioEdge(StudioEdge edge)
{
    // The edge is stored as its raw text, not as the field's own type, so store() does not fit.
    // The order is the same: write first, then publish.
    m_defaults.set(kStudioEdge, rawValue(edge));
    publish(m_studioEdge, edge, &GlassUIState::studioEdgeChanged);
}

void GlassUIState::setPrompterVisible(bool visible)
{
    store(kPrompterVisible, m_prompterVisible, visible, &GlassUIState::prompterVisibleChanged);
}

} // namespace mirovane
