/*
 * Assembles the recording options in the constructor, and the only logic that runs later is the
 * link between the latency field and the camera controller. A value typed there goes to the
 * controller, and the controller's change signal brings its value back into the field. The kind
 * and the busy state are taken once, so a change of either needs a new popover. For audio only,
 * the format block and the latency field are never made and their accessors return null.
 */
#include "settings/recording_options_popover.h"

#include "capture/camera_controller.h"
#include "settings/panel_parts.h"
#include "settings/recording_options_view.h"
#include "shell/glass/help_hint.h"
#include "shell/glass/wheel_passing.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace mirovane {

RecordingOptionsPopover::RecordingOptionsPopover(CameraController* camera, AudioOnlyRecorder* audio, bool video,
    bool busy, const QString& microphoneID, AudioFormatControls::CapabilityQuery query, QWidget* parent)
    : QWidget(parent)
    , m_video(video)
{
    setObjectName(QStringLiteral("recordingOptions"));
    m_stack = new QWidget;
    auto* layout = new QVBoxLayout(m_stack);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);
    m_heading = PanelParts::title(video ? tr("Video + Ton") : tr("Nur Ton"), m_stack);
    layout->addWidget(m_heading);

    if (video) {
        m_format = new RecordingOptionsView(camera, m_stack);
        layout->addWidget(m_format);

        m_latency = new QSpinBox(m_stack);
        passWheelUnlessFocused(m_latency);
        m_latency->setRange(0, 1000);
        m_latency->setSingleStep(5);
        m_latency->setPrefix(tr("Bildverzögerung ausgleichen: "));
        m_latency->setSuffix(tr(" ms"));
        m_latency->setAccessibleName(tr("Bildverzögerung ausgleichen"));
        // The field's signal can still fire after the camera has been destroyed, so the lambdas
        // hold a guarded pointer and check it.
        QPointer<CameraController> owner(camera);
        auto show = [this, owner] {
            if (!owner)
                return;
            // Keeps a value that came from the controller from being written back to it. The field
            // limits what it shows: 1200 would appear as 1000 and, without the blocker, be stored
            // as 1000.
            const QSignalBlocker quiet(m_latency);
            m_latency->setValue(owner->cameraLatencyMs());
        };
        if (camera) {
            connect(m_latency, &QSpinBox::valueChanged, this, [owner](int value) {
                if (owner)
                    owner->setCameraLatencyMs(value);
            });
            connect(camera, &CameraController::cameraLatencyMsChanged, this, show);
        }
        // Shows the first value. Without a camera it returns at once and the field stays at 0.
        show();
        layout->addWidget(m_latency, 0, Qt::AlignLeft);
        layout->addWidget(
            new HelpHint(tr("Kameras über HDMI und Capture-Karte liefern das Bild später als das Mikrofon "
                            "den Ton. Der Wert schiebt das Bild nach der Aufnahme um so viel nach vorn, "
                            "ohne die Datei neu zu schreiben. 0 = aus."),
                m_stack),
            0, Qt::AlignLeft);
        layout->addWidget(PanelParts::divider(m_stack));
    }

    m_audio = new AudioFormatControls(camera, audio, microphoneID, video, !video, std::move(query), m_stack);
    layout->addWidget(m_audio);
    layout->addStretch(1);
    // Locks the content and not the popover, so the panel can still be scrolled while busy.
    m_stack->setEnabled(!busy);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(PanelParts::fixedScrollArea(m_stack, 380, video ? 480 : 360, this));
}

} // namespace mirovane
