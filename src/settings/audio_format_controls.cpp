/*
 * Builds the pickers for sound formats and keeps them in step with the camera controller and the
 * audio-only recorder. A pick goes from a combo box's activated() handler to a controller setter,
 * and the controllers' change signals lead back to showChoices(), which reads every shown value
 * again. The microphone's capabilities come through m_query, on the first show or when the
 * microphone id changes, and they shape the offered rates, their labels and the device line. The
 * static helpers convert between stored values and the rows or text on screen.
 */
#include "settings/audio_format_controls.h"

#include "app/mirovane_theme.h"
#include "capture/audio_only_recorder.h"
#include "capture/camera_controller.h"
#include "settings/panel_parts.h"
#include "settings/panel_rounding.h"
#include "shell/glass/help_hint.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace mirovane {

namespace {

// A free function has no tr() of its own, so it borrows the class's and its text stays in that
// translation context.
QString kbits(int value)
{
    return AudioFormatControls::tr("%1 kbit/s").arg(value);
}

} // namespace

// The query is stored here but not run, so building the block does not touch the device. The rate
// and channel rows are built whatever the two flags say, because both kinds of recording use them.
AudioFormatControls::AudioFormatControls(CameraController* camera, AudioOnlyRecorder* audio,
    const QString& microphoneID, bool showVideo, bool showAudio, CapabilityQuery query, QWidget* parent)
    : QWidget(parent)
    , m_camera(camera)
    , m_audio(audio)
    , m_microphoneID(microphoneID)
    , m_query(std::move(query))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // Without this section the format picker, the bitrate picker and its row all stay null
    // together, which is why showChoices() tests just one of them.
    if (showVideo) {
        m_videoFormat = PanelParts::picker(this);
        m_videoFormat->addItem(tr("AAC · komprimiert"), QStringLiteral("aac"));
        m_videoFormat->addItem(tr("PCM · 16 Bit"), QStringLiteral("pcm"));
        m_videoFormat->addItem(tr("PCM · 24 Bit"), QStringLiteral("pcm24"));
        // The movie muxer takes no float samples, so 32-bit movie sound is stored as integers.
        m_videoFormat->addItem(tr("PCM · 32 Bit Ganzzahl"), QStringLiteral("pcm32"));
        // m_camera is a QPointer and turns null when the controller is deleted, so each handler
        // tests it at the time of the pick. The stored value is the row's data, not its translated
        // label.
        connect(m_videoFormat, &QComboBox::activated, this, [this](int index) {
            if (m_camera && index >= 0)
                m_camera->setAudioFormat(m_videoFormat->itemData(index).toString());
        });
        layout->addWidget(PanelParts::labelledRow(tr("Video + Ton"), m_videoFormat, this));

        m_aacBitrate = PanelParts::picker(this);
        for (int value : { 64, 96, 128, 192, 256 })
            m_aacBitrate->addItem(kbits(value), value);
        connect(m_aacBitrate, &QComboBox::activated, this, [this](int index) {
            if (m_camera && index >= 0)
                m_camera->setAudioBitrate(m_aacBitrate->itemData(index).toInt());
        });
        // The row is kept as a member because showChoices() hides label and picker together when
        // the format is not AAC.
        m_aacRow = PanelParts::labelledRow(tr("Tonbitrate"), m_aacBitrate, this);
        layout->addWidget(m_aacRow);
    }

    // As with the video section, these three members are set together or stay null together.
    if (showAudio) {
        m_audioOnly = PanelParts::picker(this);
        m_audioOnly->addItem(tr("WAV · 16 Bit"), QStringLiteral("wav16"));
        m_audioOnly->addItem(tr("WAV · 24 Bit"), QStringLiteral("wav24"));
        m_audioOnly->addItem(tr("WAV · 32 Bit Float"), QStringLiteral("wav32"));
        m_audioOnly->addItem(tr("MP3 · komprimiert"), QStringLiteral("mp3"));
        connect(m_audioOnly, &QComboBox::activated, this, [this](int index) {
            if (m_audio && index >= 0)
                setAudioOnlyChoice(*m_audio, m_audioOnly->itemData(index).toString());
        });
        layout->addWidget(PanelParts::labelledRow(tr("Nur Ton"), m_audioOnly, this));

        m_mp3Bitrate = PanelParts::picker(this);
        for (int value : { 96, 128, 192, 256, 320 })
            m_mp3Bitrate->addItem(kbits(value), value);
        connect(m_mp3Bitrate, &QComboBox::activated, this, [this](int index) {
            if (m_audio && index >= 0)
                m_audio->setBitrate(m_mp3Bitrate->itemData(index).toInt());
        });
        m_mp3Row = PanelParts::labelledRow(tr("MP3-Bitrate"), m_mp3Bitrate, this);
        layout->addWidget(m_mp3Row);
    }

    m_rate = PanelParts::picker(this);
    connect(m_rate, &QComboBox::activated, this, [this](int index) {
        if (m_camera && index >= 0)
            m_camera->setAudioSampleRate(m_rate->itemData(index).toInt());
    });
    layout->addWidget(PanelParts::labelledRow(tr("Abtastrate"), m_rate, this));

    m_channels = PanelParts::picker(this);
    m_channels->addItem(tr("Mono"), 1);
    m_channels->addItem(tr("Stereo"), 2);
    connect(m_channels, &QComboBox::activated, this, [this](int index) {
        if (m_camera && index >= 0)
            m_camera->setAudioChannels(m_channels->itemData(index).toInt());
    });
    layout->addWidget(PanelParts::labelledRow(tr("Kanäle"), m_channels, this));

    // Starts empty and hidden; showChoices() fills and shows it once a query has returned
    // capabilities.
    m_device = PanelParts::caption({}, this, MirovaneTheme::muted());
    m_device->setWordWrap(true);
    m_device->hide();
    layout->addWidget(m_device);

    layout->addWidget(new HelpHint(tr("WAV mit 32 Bit Float kann in der Datei nicht übersteuern und lässt sich "
                                      "später ohne Verlust lauter machen; das Mikrofon muss dafür nichts unterstützen. 24 Bit "
                                      "entspricht dem Wandler der meisten USB-Mikrofone. Abtastraten, die das Mikrofon "
                                      "nicht selbst kann, werden umgerechnet und bringen keine bessere Qualität. "
                                      "Abtastrate und Kanäle gelten für beide Aufnahmearten."),
                          this),
        0, Qt::AlignLeft);

    if (m_camera) {
        // The braced list compiles only while all its signals have the same member pointer type. A
        // signal with other parameters needs a connect() of its own.
        for (auto signal : { &CameraController::audioFormatChanged, &CameraController::audioBitrateChanged,
                 &CameraController::audioSampleRateChanged, &CameraController::audioChannelsChanged })
            connect(m_camera, signal, this, &AudioFormatControls::showChoices);
    }
    if (m_audio) {
        for (auto signal : { &AudioOnlyRecorder::formatChanged, &AudioOnlyRecorder::bitrateChanged,
                 &AudioOnlyRecorder::bitDepthChanged })
            connect(m_audio, signal, this, &AudioFormatControls::showChoices);
    }
    // Fills the pickers before any query has run. With no capabilities yet, the rates are 44100
    // and 48000 plus the stored rate, without a conversion note.
    showChoices();
}

// A new id is queried at once, even while the block is hidden. That also sets m_queried, so the
// first show afterwards does not ask a second time.
void AudioFormatControls::setMicrophoneID(const QString& id)
{
    if (id == m_microphoneID)
        return;
    m_microphoneID = id;
    query();
}

// Puts the first query off until the block is on screen. Later shows reuse the earlier answer.
void AudioFormatControls::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_queried)
        query();
}

// m_queried is set whatever the answer is, so "no device" also counts as an answer and is not
// asked for again on the next show. An empty m_query gives the same result as no device.
void AudioFormatControls::query()
{
    m_queried = true;
    m_capabilities = m_query ? m_query(m_microphoneID) : std::nullopt;
    showChoices();
}

// The depth is ignored for MP3. Any other format counts as WAV, so a depth of 24 gives "wav24",
// which has to equal a row's data for the picker to find it.
QString AudioFormatControls::audioOnlyChoice(const QString& format, int bitDepth)
{
    if (format == QLatin1String("mp3"))
        return QStringLiteral("mp3");
    return QStringLiteral("wav") + QString::number(bitDepth);
}

// setFormat() can set off showChoices() through formatChanged before the depth is written, which
// may move the picker back for a moment. The choice is unaffected, since the handler took it out
// of the picker as a string beforehand.
void AudioFormatControls::setAudioOnlyChoice(AudioOnlyRecorder& audio, const QString& choice)
{
    if (choice == QLatin1String("mp3")) {
        audio.setFormat(QStringLiteral("mp3"));
        return;
    }
    audio.setFormat(QStringLiteral("wav"));
    // "wav24" leaves "24" and sets 24 bits; plain "wav" leaves an empty string and ends at 16.
    const QString rest = choice.mid(3);
    bool ok = false;
    const int depth = rest.toInt(&ok, 10);
    // toInt() takes a sign and surrounding blanks; a decimal integer here is digits only.
    const bool digits = !rest.isEmpty() && std::all_of(rest.begin(), rest.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    // Both tests are needed: "+24" converts but is not all digits, while a number too large for
    // int is all digits but fails to convert. Both end at 16.
    audio.setBitDepth(ok && digits ? depth : 16);
}

// A device with 16000 and 48000 and a stored rate of 44100 gives 16000, 44100, 48000. When the
// stored rate is already there, the list is returned in the order it came in, without sorting.
QList<int> AudioFormatControls::rates(const std::optional<Capabilities>& capabilities, int storedRate)
{
    QList<int> list = capabilities && !capabilities->sampleRates.isEmpty() ? capabilities->sampleRates
                                                                           : QList<int> { 44100, 48000 };
    if (list.contains(storedRate))
        return list;
    list.append(storedRate);
    std::sort(list.begin(), list.end());
    return list;
}

QString AudioFormatControls::rateLabel(int rate, const std::optional<Capabilities>& capabilities)
{
    // 48000 becomes 48.0, equals its rounded value and prints as "48 kHz". 44100 becomes 44.1,
    // differs from 44 and prints with one decimal and a comma. The rounding result is tested
    // before it is read because it may hold no value.
    const double k = rate / 1000.0;
    QString text;
    if (roundHalfAway(k) && double(*roundHalfAway(k)) == k)
        text = QString::number(k, 'f', 0) + QStringLiteral(" kHz");
    else
        text = QString::number(k, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" kHz");
    if (capabilities && !capabilities->sampleRates.contains(rate))
        text += QStringLiteral(" · ") + tr("umgerechnet");
    return text;
}

QString AudioFormatControls::deviceLine(const Capabilities& capabilities)
{
    QStringList labels;
    // Each rate is looked up in the very list it comes from, so none of these labels gets the
    // conversion note.
    for (int rate : capabilities.sampleRates)
        labels.append(rateLabel(rate, capabilities));
    QString line = capabilities.name + QStringLiteral(": ") + labels.join(QStringLiteral(", "));
    // A maxBits below 1 leaves the depth out of the line.
    if (capabilities.maxBits >= 1)
        line += QStringLiteral(" · %1 Bit").arg(capabilities.maxBits);
    return line;
}

void AudioFormatControls::showChoices()
{
    // Showing a value must not write it back: the pickers write only on activated(), that is
    // when the user picks a row.
    if (m_camera) {
        if (m_videoFormat) {
            PanelParts::select(m_videoFormat, m_camera->audioFormat());
            PanelParts::select(m_aacBitrate, m_camera->audioBitrate());
            m_aacRow->setVisible(m_camera->audioFormat() == QLatin1String("aac"));
        }
        // The offered rates include the stored one, so the select() below has a row to find even
        // when the device lacks that rate.
        const QList<int> offered = rates(m_capabilities, m_camera->audioSampleRate());
        // The rows are rebuilt each time because both the set of rates and their labels depend on
        // the current capabilities.
        m_rate->clear();
        for (int rate : offered)
            m_rate->addItem(rateLabel(rate, m_capabilities), rate);
        PanelParts::select(m_rate, m_camera->audioSampleRate());
        PanelParts::select(m_channels, m_camera->audioChannels());
    }
    if (m_audio && m_audioOnly) {
        PanelParts::select(m_audioOnly, audioOnlyChoice(m_audio->format(), m_audio->bitDepth()));
        PanelParts::select(m_mp3Bitrate, m_audio->bitrate());
        m_mp3Row->setVisible(m_audio->format() == QLatin1String("mp3"));
    }
    // After a query without a result the label keeps its old text but is hidden, so that text is
    // not seen.
    m_device->setVisible(m_capabilities.has_value());
    if (m_capabilities)
        m_device->setText(deviceLine(*m_capabilities));
}

} // namespace mirovane
