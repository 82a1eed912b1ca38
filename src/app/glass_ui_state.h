#pragma once

#include "app/inspector_tab.h"
#include "app/studio_edge.h"
#include "model/ring_light_spec.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <optional>

namespace mirovane {

namespace platform {
class Defaults;
}

// The state of the main window's arrangement and of the stage that is not part of the library:
// editing mode, tabs, stage image, the ring light, the studio-bar edge and the running-text
// switch. The ring light, the edge and the running-text switch are read from the user defaults
// once, at creation, and written back at every assignment. Main thread.
class GlassUIState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY editingChanged)
    Q_PROPERTY(mirovane::InspectorTab inspectorTab READ inspectorTab WRITE setInspectorTab NOTIFY inspectorTabChanged)
    Q_PROPERTY(QString settingsTab READ settingsTab WRITE setSettingsTab NOTIFY settingsTabChanged)
    Q_PROPERTY(QImage stageImage READ stageImage WRITE setStageImage NOTIFY stageImageChanged)
    Q_PROPERTY(bool ringLight READ ringLight WRITE setRingLight NOTIFY ringLightChanged)
    Q_PROPERTY(bool ringLightRound READ ringLightRound WRITE setRingLightRound NOTIFY ringLightRoundChanged)
    Q_PROPERTY(double ringLightSize READ ringLightSize WRITE setRingLightSize NOTIFY ringLightSizeChanged)
    Q_PROPERTY(double ringLightWidth READ ringLightWidth WRITE setRingLightWidth NOTIFY ringLightWidthChanged)
    Q_PROPERTY(double ringLightBrightness READ ringLightBrightness WRITE setRingLightBrightness NOTIFY
            ringLightBrightnessChanged)
    Q_PROPERTY(double ringLightX READ ringLightX WRITE setRingLightX NOTIFY ringLightXChanged)
    Q_PROPERTY(double ringLightY READ ringLightY WRITE setRingLightY NOTIFY ringLightYChanged)
    Q_PROPERTY(bool ringLightLocked READ ringLightLocked WRITE setRingLightLocked NOTIFY ringLightLockedChanged)
    Q_PROPERTY(mirovane::StudioEdge studioEdge READ studioEdge WRITE setStudioEdge NOTIFY studioEdgeChanged)
    Q_PROPERTY(bool prompterVisible READ prompterVisible WRITE setPrompterVisible NOTIFY prompterVisibleChanged)

public:
    using InspectorTab = mirovane::InspectorTab;
    using StudioEdge = mirovane::StudioEdge;

    // Reads the stored fields; `defaults` must outlive the object.
    explicit GlassUIState(platform::Defaults& defaults, QObject* parent = nullptr);

    bool editing() const { return m_editing; }
    InspectorTab inspectorTab() const { return m_inspectorTab; }
    QString settingsTab() const { return m_settingsTab; }
    // A null image means none.
    QImage stageImage() const { return m_stageImage; }
    bool ringLight() const { return m_ringLight; }
    bool ringLightRound() const { return m_ringLightRound; }
    double ringLightSize() const { return m_ringLightSize; }
    double ringLightWidth() const { return m_ringLightWidth; }
    double ringLightBrightness() const { return m_ringLightBrightness; }
    double ringLightX() const { return m_ringLightX; }
    double ringLightY() const { return m_ringLightY; }
    bool ringLightLocked() const { return m_ringLightLocked; }
    StudioEdge studioEdge() const { return m_studioEdge; }
    bool prompterVisible() const { return m_prompterVisible; }

    // None while the ring light is off; otherwise the stored geometry, unclamped.
    std::optional<RingLightSpec> ringLightSpec() const;

    void setEditing(bool editing);
    void setInspectorTab(InspectorTab tab);
    void setSettingsTab(const QString& tab);
    void setStageImage(const QImage& image);
    // The persisted fields store the assigned value even when it equals the current one, so
    // that a bad stored value is replaced.
    void setRingLight(bool on);
    void setRingLightRound(bool round);
    void setRingLightSize(double size);
    void setRingLightWidth(double width);
    void setRingLightBrightness(double brightness);
    void setRingLightX(double x);
    void setRingLightY(double y);
    void setRingLightLocked(bool locked);
    void setStudioEdge(StudioEdge edge);
    void setPrompterVisible(bool visible);

Q_SIGNALS:
    void editingChanged();
    void inspectorTabChanged();
    void settingsTabChanged();
    void stageImageChanged();
    void ringLightChanged();
    void ringLightRoundChanged();
    void ringLightSizeChanged();
    void ringLightWidthChanged();
    void ringLightBrightnessChanged();
    void ringLightXChanged();
    void ringLightYChanged();
    void ringLightLockedChanged();
    void studioEdgeChanged();
    void prompterVisibleChanged();
    // After any change of ringLight or of the ring geometry.
    void ringLightSpecChanged();

private:
    // Update the field and signal when the value differs; true when it did.
    template <typename T> bool publish(T& field, const T& value, void (GlassUIState::*changed)());
    // Store the value, then publish it.
    template <typename T> bool store(const QString& key, T& field, T value, void (GlassUIState::*changed)());

    platform::Defaults& m_defaults;
    bool m_editing = false;
    InspectorTab m_inspectorTab = InspectorTab::text;
    QString m_settingsTab;
    QImage m_stageImage;
    bool m_ringLight = false;
    bool m_ringLightRound = true;
    double m_ringLightSize = 0.92;
    double m_ringLightWidth = 120.0;
    double m_ringLightBrightness = 1.0;
    double m_ringLightX = 0.5;
    double m_ringLightY = 0.5;
    bool m_ringLightLocked = false;
    StudioEdge m_studioEdge = StudioEdge::bottom;
    bool m_prompterVisible = true;
};

} // namespace mirovane
