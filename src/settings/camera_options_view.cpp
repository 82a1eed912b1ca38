/*
 * Shows the camera's resolution, preview mirroring and status message in a scrolling panel. The
 * resolution is written to the camera controller, while the two mirror switches are written to the
 * settings in the app model. Changes come back by signal: libraryChanged refreshes the switches,
 * and the controller's signals refresh the picker and the message. The switches need the m_showing
 * flag because a check box reports changes made by code as well as by the user.
 */
#include "settings/camera_options_view.h"

#include "app/app_model.h"
#include "app/mirovane_theme.h"
#include "capture/camera_controller.h"
#include "settings/panel_parts.h"
#include "shell/glass/help_hint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mirovane {

// The view also works without a controller: the mirror switches stay usable and the resolution
// picker is disabled by showCamera().
CameraOptionsView::CameraOptionsView(AppModel& model, CameraController* camera, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_camera(camera)
{
    setObjectName(QStringLiteral("cameraOptions"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);
    layout->addWidget(PanelParts::title(tr("Kamera"), content));

    m_quality = PanelParts::picker();
    m_quality->addItem(tr("Automatisch · höchste Qualität"), QStringLiteral("high"));
    m_quality->addItem(tr("720p"), QStringLiteral("720"));
    m_quality->addItem(tr("1080p"), QStringLiteral("1080"));
    m_quality->addItem(tr("4K"), QStringLiteral("2160"));
    // activated() comes from a user's pick and not from select(), so this handler needs no
    // m_showing test.
    connect(m_quality, &QComboBox::activated, this, [this](int index) {
        if (m_camera && index >= 0)
            m_camera->setQuality(m_quality->itemData(index).toString());
    });
    layout->addWidget(PanelParts::labelledRow(tr("Videoauflösung"), m_quality, content));

    m_mirror = new QCheckBox(tr("Kamera horizontal spiegeln"), content);
    // toggled() also fires when showSettings() calls setChecked(), and the flag keeps that from
    // being written back as a user's choice.
    connect(m_mirror, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            m_model.updateSettings([on](PrompterSettings& s) { s.mirrorCamera = on; });
    });
    layout->addWidget(m_mirror);
    m_flip = new QCheckBox(tr("Kamera vertikal spiegeln"), content);
    connect(m_flip, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            m_model.updateSettings([on](PrompterSettings& s) { s.flipCamera = on; });
    });
    layout->addWidget(m_flip);
    layout->addWidget(new HelpHint(tr("Spiegelung betrifft nur die Vorschau, nicht die gespeicherte Aufnahme. Farbe "
                                      "und Deckkraft über dem Kamerabild: Inspector → Text → Layout & Spiegelung → "
                                      "Hintergrund."),
                          content),
        0, Qt::AlignLeft);
    m_message = PanelParts::caption({}, content, MirovaneTheme::muted());
    m_message->setWordWrap(true);
    // An empty message still holds its line.
    m_message->setMinimumHeight(m_message->fontMetrics().height());
    layout->addWidget(m_message);
    layout->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(PanelParts::fixedScrollArea(content, 380, 270, this));

    connect(&m_model, &AppModel::libraryChanged, this, &CameraOptionsView::showSettings);
    if (m_camera) {
        connect(m_camera, &CameraController::qualityChanged, this, &CameraOptionsView::qualityChanged);
        connect(m_camera, &CameraController::recordingBusyChanged, this, &CameraOptionsView::showCamera);
        connect(m_camera, &CameraController::messageChanged, this, &CameraOptionsView::showCamera);
    }
    showSettings();
    showCamera();
}

// The flag has to cover both calls. Without it, a changed mirror value would call updateSettings()
// from its handler before the flip switch had been brought up to date.
void CameraOptionsView::showSettings()
{
    m_showing = true;
    m_mirror->setChecked(m_model.settings().mirrorCamera);
    m_flip->setChecked(m_model.settings().flipCamera);
    m_showing = false;
}

// Without a camera, which includes one deleted since, the message keeps its last text. The picker
// is locked while the controller reports a busy recording and is released by the next
// recordingBusyChanged.
void CameraOptionsView::showCamera()
{
    if (!m_camera) {
        m_quality->setEnabled(false);
        return;
    }
    PanelParts::select(m_quality, m_camera->quality());
    m_quality->setEnabled(!m_camera->recordingBusy());
    m_message->setText(m_camera->message());
}

// The picker is refreshed first, whether the camera is on or off. A camera that is off stays off,
// since setEnabled(true) would otherwise switch it on.
void CameraOptionsView::qualityChanged()
{
    showCamera();
    // The new resolution takes effect at once only through a restart of the running capture.
    if (m_camera && m_camera->enabled())
        m_camera->setEnabled(true);
}

} // namespace mirovane
