#include "app/glass_ui_state.h"

#include "platform/defaults/defaults.h"

#include <cmath>

namespace mirovane {

namespace {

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

} // namespace

GlassUIState::GlassUIState(platform::Defaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_settingsTab(QStringLiteral("tasten"))
{
    // A value of another type than the field's, or one that cannot be used, leaves the default.
    const auto readBool
        = [&](const QString& key, bool fallback) { return m_defaults.value(key).toBool().value_or(fallback); };
    const auto readNumber
        = [&](const QString& key, double fallback) { return m_defaults.value(key).toNumber().value_or(fallback); };
    m_ringLight = readBool(kRingLight, false);
    m_ringLightRound = readBool(kRingLightRound, true);
    m_ringLightSize = readNumber(kRingLightSize, 0.92);
    m_ringLightWidth = readNumber(kRingLightWidth, 120.0);
    m_ringLightBrightness = readNumber(kRingLightBrightness, 1.0);
    m_ringLightX = readNumber(kRingLightX, 0.5);
    m_ringLightY = readNumber(kRingLightY, 0.5);
    m_ringLightLocked = readBool(kRingLightLocked, false);
    m_studioEdge
        = studioEdgeFromRaw(m_defaults.value(kStudioEdge).toString().value_or(QString())).value_or(StudioEdge::bottom);
    m_prompterVisible = readBool(kPrompterVisible, true);
}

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

void GlassUIState::setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    Q_EMIT editingChanged();
}

void GlassUIState::setInspectorTab(InspectorTab tab)
{
    if (m_inspectorTab == tab)
        return;
    m_inspectorTab = tab;
    Q_EMIT inspectorTabChanged();
}

void GlassUIState::setSettingsTab(const QString& tab)
{
    if (m_settingsTab == tab)
        return;
    m_settingsTab = tab;
    Q_EMIT settingsTabChanged();
}

void GlassUIState::setStageImage(const QImage& image)
{
    if (m_stageImage == image)
        return;
    m_stageImage = image;
    Q_EMIT stageImageChanged();
}

bool GlassUIState::storeBool(const QString& key, bool& field, bool value, void (GlassUIState::*changed)())
{
    m_defaults.set(key, value);
    if (field == value)
        return false;
    field = value;
    Q_EMIT(this->*changed)();
    return true;
}

bool GlassUIState::storeDouble(const QString& key, double& field, double value, void (GlassUIState::*changed)())
{
    m_defaults.set(key, value);
    // NaN counts as equal to NaN here, so that assigning it twice is no change.
    if (field == value || (std::isnan(field) && std::isnan(value)))
        return false;
    field = value;
    Q_EMIT(this->*changed)();
    return true;
}

void GlassUIState::setRingLight(bool on)
{
    if (storeBool(kRingLight, m_ringLight, on, &GlassUIState::ringLightChanged))
        Q_EMIT ringLightSpecChanged();
}

void GlassUIState::setRingLightRound(bool round)
{
    if (storeBool(kRingLightRound, m_ringLightRound, round, &GlassUIState::ringLightRoundChanged))
        Q_EMIT ringLightSpecChanged();
}

void GlassUIState::setRingLightSize(double size)
{
    if (storeDouble(kRingLightSize, m_ringLightSize, size, &GlassUIState::ringLightSizeChanged))
        Q_EMIT ringLightSpecChanged();
}

void GlassUIState::setRingLightWidth(double width)
{
    if (storeDouble(kRingLightWidth, m_ringLightWidth, width, &GlassUIState::ringLightWidthChanged))
        Q_EMIT ringLightSpecChanged();
}

void GlassUIState::setRingLightBrightness(double brightness)
{
    if (storeDouble(kRingLightBrightness, m_ringLightBrightness, brightness, &GlassUIState::ringLightBrightnessChanged))
        Q_EMIT ringLightSpecChanged();
}

void GlassUIState::setRingLightX(double x)
{
    if (storeDouble(kRingLightX, m_ringLightX, x, &GlassUIState::ringLightXChanged))
        Q_EMIT ringLightSpecChanged();
}

void GlassUIState::setRingLightY(double y)
{
    if (storeDouble(kRingLightY, m_ringLightY, y, &GlassUIState::ringLightYChanged))
        Q_EMIT ringLightSpecChanged();
}

void GlassUIState::setRingLightLocked(bool locked)
{
    storeBool(kRingLightLocked, m_ringLightLocked, locked, &GlassUIState::ringLightLockedChanged);
}

void GlassUIState::setStudioEdge(StudioEdge edge)
{
    m_defaults.set(kStudioEdge, rawValue(edge));
    if (m_studioEdge == edge)
        return;
    m_studioEdge = edge;
    Q_EMIT studioEdgeChanged();
}

void GlassUIState::setPrompterVisible(bool visible)
{
    storeBool(kPrompterVisible, m_prompterVisible, visible, &GlassUIState::prompterVisibleChanged);
}

} // namespace mirovane
