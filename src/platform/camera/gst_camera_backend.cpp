/*
 * Runs a single GStreamer pipeline in which a camera source feeds a tee; one branch of the tee
 * makes the preview pictures, and a second one, present only during a take, writes the movie.
 * start() swaps the source bin, startRecording() builds the take as a bin of its own and joins it
 * to the running tee, stopRecording() cuts it off and sends the end of stream, and
 * finishRecording() dismantles it and reports. Streaming threads and callers exchange the mode,
 * the handlers, the newest timestamp and the current take through m_mutex, which is released
 * before handlers run or elements change state.
 */
#include "platform/camera/gst_camera_backend.h"

#include "platform/camera/recording_encoders.h"
#include "platform/camera/recording_gate.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMutexLocker>
#include <QtDebug>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <limits>

namespace mirovane::platform {

const QString GstCameraBackend::kTestCameraID = QStringLiteral("mirovane:testbild");

namespace {

// start() waits this long for the pipeline to play; a camera that takes longer is reported as not
// running.
constexpr GstClockTime kStartTimeout = 5 * GST_SECOND;
constexpr qint64 kRecordingLead = 50'000'000; // ns between the request and the first written frame
// The movie's index is kept at the head of the file and rewritten every second, so that a crash
// or a full disk leaves a movie playable up to its last second. The muxer reserves room for a
// take of this length; a take that reaches it is ended and saved.
constexpr qint64 kLongestTake = qint64(3) * 3600 * 1'000'000'000;
constexpr qint64 kIndexUpdatePeriod = 1'000'000'000;

// Index bytes a track adds per second: a size, a time and a chunk entry per sample at most, for
// the busier of the picture (frames) and the sound (AAC packets of 1,024 samples, or raw chunks).
guint64 indexBytesPerSecond(double fps, const RecordingSound& sound)
{
    // For 30 fps with AAC at 48,000 Hz there are 46.875 packets a second, more than the frames, so
    // the result is ceil(281.25) + 64 = 346 bytes. An unknown rate counts as 30 fps.
    const double packets = sound.format.startsWith(QStringLiteral("pcm")) ? 8.0 : sound.sampleRate / 1024.0;
    return guint64(std::ceil(std::max(fps > 0 ? fps : 30.0, packets) * 6.0)) + 64;
}

QString cameraText(const char* german)
{
    // The German text doubles as the look-up key: changing its wording at a call detaches it from
    // its translations, and translate() then returns the German itself.
    return QCoreApplication::translate("CameraController", german);
}

Error cameraError(int code)
{
    if (code == 4)
        return { QStringLiteral("Camera"), 4,
            cameraText("Die Kamera unterstützt die gewählte Auflösung nicht. Wähle Automatisch oder eine niedrigere "
                       "Auflösung.") };
    return { QStringLiteral("Camera"), 1, cameraText("Kamera kann nicht verwendet werden.") };
}

GstElement* make(const char* factory, const char* name = nullptr)
{
    // The new element carries a floating reference, which the bin it is added to takes over. An
    // element that never reaches a bin has to be sunk and released by the caller.
    GstElement* element = gst_element_factory_make(factory, name);
    if (!element)
        qWarning("camera: element %s is missing", factory);
    return element;
}

void setArg(GstElement* element, const QString& name, const QString& value)
{
    // The value is parsed to the property's own type, so enumerations can be given by name, such
    // as "silence" for a wave.
    gst_util_set_object_arg(G_OBJECT(element), name.toUtf8().constData(), value.toUtf8().constData());
}

void setCaps(GstElement* capsfilter, const QString& description)
{
    GstCaps* caps = gst_caps_from_string(description.toUtf8().constData());
    g_object_set(capsfilter, "caps", caps, nullptr);
    // The capsfilter holds its own reference, so the one made here is given back.
    gst_caps_unref(caps);
}

// The largest value of an int field that may be fixed, a list or a range.
int largestInt(const GstStructure* structure, const char* field)
{
    const GValue* value = gst_structure_get_value(structure, field);
    if (!value)
        return 0;
    if (G_VALUE_HOLDS_INT(value))
        return g_value_get_int(value);
    if (GST_VALUE_HOLDS_INT_RANGE(value))
        return gst_value_get_int_range_max(value);
    return 0;
}

// The highest frame rate a structure offers, as a fraction.
std::pair<int, int> fastestRate(const GstStructure* structure)
{
    const GValue* value = gst_structure_get_value(structure, "framerate");
    std::pair<int, int> best { 0, 1 };
    const auto consider = [&best](const GValue* rate) {
        if (!GST_VALUE_HOLDS_FRACTION(rate))
            return;
        const int n = gst_value_get_fraction_numerator(rate);
        const int d = gst_value_get_fraction_denominator(rate);
        // Comparing by cross-multiplication avoids rounding: 60/1 beats 30000/1001 because 60 *
        // 1001 = 60,060 exceeds 30,000. A rate of zero never beats the initial 0/1, and modesOf()
        // then leaves that structure out.
        if (d > 0 && qint64(n) * best.second > qint64(best.first) * d)
            best = { n, d };
    };
    if (!value)
        return best;
    if (GST_VALUE_HOLDS_FRACTION(value)) {
        consider(value);
    } else if (GST_VALUE_HOLDS_LIST(value)) {
        for (guint i = 0; i < gst_value_list_get_size(value); ++i)
            consider(gst_value_list_get_value(value, i));
    } else if (GST_VALUE_HOLDS_FRACTION_RANGE(value)) {
        consider(gst_value_get_fraction_range_max(value));
    }
    return best;
}

QList<CameraMode> modesOf(GstCaps* caps)
{
    QList<CameraMode> modes;
    if (!caps)
        return modes;
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* structure = gst_caps_get_structure(caps, i);
        const bool jpeg = gst_structure_has_name(structure, "image/jpeg");
        // Only raw video and JPEG can be used, as start() has a decoder for nothing else; a
        // camera's H.264 formats are passed over.
        if (!jpeg && !gst_structure_has_name(structure, "video/x-raw"))
            continue;
        const auto [n, d] = fastestRate(structure);
        CameraMode mode { largestInt(structure, "width"), largestInt(structure, "height"), n, d, jpeg };
        // Structures that differ only in details not kept here, such as the pixel format, collapse
        // into one mode.
        if (mode.width > 0 && mode.height > 0 && n > 0 && !modes.contains(mode))
            modes.append(mode);
    }
    return modes;
}

QList<CameraMode> testModes()
{
    return { { 640, 480, 30, 1, false }, { 1280, 720, 30, 1, false }, { 1920, 1080, 30, 1, false } };
}

// An id that stays when the camera is plugged in again: its udev by-id link, else its card and
// bus, else its device node.
QString stableID(GstDevice* device)
{
    GstStructure* props = gst_device_get_properties(device);
    QString path;
    QString card;
    QString bus;
    if (props) {
        if (const char* value = gst_structure_get_string(props, "device.path"))
            path = QString::fromUtf8(value);
        if (const char* value = gst_structure_get_string(props, "v4l2.device.card"))
            card = QString::fromUtf8(value);
        if (const char* value = gst_structure_get_string(props, "v4l2.device.bus_info"))
            bus = QString::fromUtf8(value);
        gst_structure_free(props);
    }
    if (!path.isEmpty()) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        const QDir byId(QStringLiteral("/dev/v4l/by-id"));
        // Links to device nodes are listed only with QDir::System. Both sides are compared as
        // canonical paths, so it does not matter by which name the monitor knows the node.
        for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            if (link.isSymLink() && QFileInfo(link.symLinkTarget()).canonicalFilePath() == canonical)
                return QStringLiteral("v4l2:") + link.fileName();
        }
    }
    // The bus tells apart two cameras of the same model, but it also ties the id to the port the
    // camera is plugged into.
    if (!card.isEmpty())
        return QStringLiteral("v4l2:%1@%2").arg(card, bus);
    return QStringLiteral("v4l2:") + path;
}

bool factoryExists(const QString& name)
{
    GstElementFactory* factory = gst_element_factory_find(name.toUtf8().constData());
    if (!factory)
        return false;
    gst_object_unref(factory);
    return true;
}

bool acceptsCaps(const QString& factoryName, const QString& description)
{
    GstElementFactory* factory = gst_element_factory_find(factoryName.toUtf8().constData());
    if (!factory)
        return false;
    GstCaps* caps = gst_caps_from_string(description.toUtf8().constData());
    // It is enough that one sink pad template of the element shares some format with the caps. A
    // description that does not parse counts as not accepted.
    const bool accepted = caps && gst_element_factory_can_sink_any_caps(factory, caps);
    if (caps)
        gst_caps_unref(caps);
    gst_object_unref(factory);
    return accepted;
}

bool microphonePresent(const QString& id)
{
    // An empty id stands for the default microphone, so it is enough that the system has one.
    if (id.isEmpty())
        return !QMediaDevices::defaultAudioInput().isNull();
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    return std::any_of(
        inputs.begin(), inputs.end(), [&id](const QAudioDevice& d) { return QString::fromUtf8(d.id()) == id; });
}

} // namespace

// One take: its bin, the tee pad feeding it and the gate that times it. Lives until the bin
// has stopped streaming.
struct GstCameraBackend::Recording {
    GstElement* bin = nullptr;
    // Requested from the tee by startRecording() and held with a reference of its own until
    // finishRecording() gives it back; null until the take is linked.
    GstPad* teePad = nullptr;
    GstPad* sink = nullptr; // the bin's ghost sink
    GstElement* sources[2] = { nullptr, nullptr }; // microphone and silence
    QString path;
    // Shared by the picture and the sound, so that both are put on the same movie clock and the
    // same pauses.
    std::unique_ptr<RecordingGate> gate;
    GstCameraBackend* backend = nullptr;
    // Index 0 is the picture, 1 the sound. gateProbe keeps the original segments here, because it
    // needs them to work out running times after it has sent a replacement downstream.
    GstSegment segments[2]; // incoming video and audio segments
    // Both flags are set under the backend's m_mutex and let stopRecording() and finishRecording()
    // each act once per take, whichever thread comes first.
    bool stopping = false;
    bool finishing = false;
    qint64 frameNs = 33'333'333;
    int keyFrameInterval = 0;
    qint64 nextKeyFrame = 0; // the index of the next frame that must be a key frame
    // In the pipeline's running time. The maximum means no end yet; stopRecording() sets it from
    // another thread while the sound's streaming thread compares against it, hence the atomic.
    std::atomic<qint64> soundEndsAt { std::numeric_limits<qint64>::max() };
    std::atomic<bool> soundEnded { false };
    std::atomic<bool> reachedLongest { false };
};

namespace {

// Tells the shared gateProbe which stream it is on. The recording is a borrowed pointer:
// finishRecording() keeps the take alive until its bin has stopped.
struct ProbeContext {
    GstCameraBackend::Recording* recording;
    RecordingGate::Stream stream;
};

} // namespace

void GstCameraBackend::preloadPlugins()
{
    gst_init(nullptr, nullptr);
    for (const char* name :
        { "videotestsrc", "v4l2src", "jpegdec", "tee", "queue", "videoconvert", "videoscale", "capsfilter", "appsink",
            "x264enc", "x265enc", "h264parse", "h265parse", "avenc_prores_ks", "avenc_aac", "aacparse", "qtmux",
            "filesink", "pulsesrc", "audiotestsrc", "audiomixer", "audioconvert", "audioresample" }) {
        // Loading here spares the first start and the first take the cost of it. A missing plugin
        // is skipped quietly; make() reports it when it is needed. Finding and loading each return
        // a reference, so both are released.
        if (GstElementFactory* factory = gst_element_factory_find(name)) {
            if (GstPluginFeature* loaded = gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory)))
                gst_object_unref(loaded);
            gst_object_unref(factory);
        }
    }
}

GstCameraBackend::GstCameraBackend(Plugins plugins)
{
    gst_init(nullptr, nullptr);
    if (plugins == Plugins::loadNow)
        preloadPlugins();
    m_testCamera = qgetenv("MIROVANE_TEST_CAMERA") == "1";

    m_pipeline = gst_pipeline_new("mirovane-camera");
    // A pipeline left to itself may choose a clock that one of its elements provides. Fixing the
    // system clock keeps the capture times in onSample() on the monotonic clock, with or without a
    // take.
    GstClock* clock = gst_system_clock_obtain();
    gst_pipeline_use_clock(GST_PIPELINE(m_pipeline), clock);
    gst_object_unref(clock);

    m_tee = make("tee", "split");
    g_object_set(m_tee, "allow-not-linked", TRUE, nullptr);
    GstElement* queue = make("queue", "preview-queue");
    // Leaky mode 2 drops the oldest pictures once two are waiting. A slow preview thus loses
    // pictures instead of blocking the tee, which would hold up the recording as well.
    g_object_set(queue, "leaky", 2, "max-size-buffers", 2u, "max-size-bytes", 0u, "max-size-time", guint64(0), nullptr);
    // Scaling first keeps the colour conversion to the stage's size: a third of the work.
    GstElement* scale = make("videoscale", "preview-scale");
    // The size asked for is rounded to even pixels, so its shape may differ from the camera's
    // by a fraction of a pixel: stretch that, rather than add a black line at an edge.
    g_object_set(scale, "add-borders", FALSE, nullptr);
    m_previewCaps = make("capsfilter", "preview-size");
    GstElement* convert = make("videoconvert", "preview-convert");
    // Eight-bit to eight-bit: dithering would only cost time.
    setArg(convert, QStringLiteral("dither"), QStringLiteral("none"));
    GstElement* format = make("capsfilter", "preview-format");
    setCaps(format, QStringLiteral("video/x-raw,format=BGRx"));
    GstElement* sink = make("appsink", "preview-sink");
    // The sink keeps just the newest picture and hands it out on arrival instead of waiting for
    // its timestamp, so the preview lags as little as possible.
    g_object_set(sink, "drop", TRUE, "max-buffers", 1u, "sync", FALSE, "enable-last-sample", FALSE, nullptr);
    GstAppSinkCallbacks callbacks {};
    callbacks.new_sample
        = [](GstAppSink* appsink, gpointer self) -> GstFlowReturn { return GstFlowReturn(onSample(appsink, self)); };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    gst_bin_add_many(GST_BIN(m_pipeline), m_tee, queue, scale, m_previewCaps, convert, format, sink, nullptr);
    gst_element_link_many(m_tee, queue, scale, m_previewCaps, convert, format, sink, nullptr);
    applyPreviewCaps();

    // The grid recordings start on: the newest picture's timestamp.
    GstPad* teeSink = gst_element_get_static_pad(m_tee, "sink");
    gst_pad_add_probe(
        teeSink, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad*, GstPadProbeInfo* info, gpointer self) -> GstPadProbeReturn {
            auto* backend = static_cast<GstCameraBackend*>(self);
            const GstClockTime pts = GST_BUFFER_PTS(GST_PAD_PROBE_INFO_BUFFER(info));
            // A picture without a timestamp leaves the previous value in place. The lock is needed
            // because startRecording() reads the value from another thread.
            if (GST_CLOCK_TIME_IS_VALID(pts)) {
                QMutexLocker lock(&backend->m_mutex);
                backend->m_lastVideoPts = qint64(pts);
            }
            return GST_PAD_PROBE_OK;
        },
        this, nullptr);
    gst_object_unref(teeSink);

    GstBus* bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(
        bus,
        [](GstBus*, GstMessage* message, gpointer self) -> GstBusSyncReply {
            static_cast<GstCameraBackend*>(self)->onBusMessage(message);
            return GST_BUS_DROP;
        },
        this, nullptr);
    gst_object_unref(bus);

    // The monitor runs as long as this object does; devices() and start() both read the list it
    // keeps.
    m_monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(m_monitor, "Video/Source", nullptr);
    if (!gst_device_monitor_start(m_monitor))
        qWarning("camera: the device monitor did not start");
}

GstCameraBackend::~GstCameraBackend()
{
    // Stopping the pipeline comes first: it waits for the streaming threads, so no onSample() or
    // probe is still using this object while the members below are taken apart.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    {
        QMutexLocker lock(&m_mutex);
        m_events = {};
    }
    if (m_recording) {
        gst_element_set_state(m_recording->bin, GST_STATE_NULL);
        m_recording.reset();
    }
    GstBus* bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_pipeline);
    gst_device_monitor_stop(m_monitor);
    gst_object_unref(m_monitor);
}

void GstCameraBackend::setEvents(Events events)
{
    QMutexLocker lock(&m_mutex);
    m_events = std::move(events);
}

QList<CameraDevice> GstCameraBackend::devices()
{
    QList<CameraDevice> found;
    GList* list = gst_device_monitor_get_devices(m_monitor);
    for (GList* item = list; item; item = item->next) {
        GstDevice* device = GST_DEVICE(item->data);
        gchar* name = gst_device_get_display_name(device);
        // The id comes from stableID() and not from the monitor, because start() looks the camera
        // up again by the same function.
        const CameraDevice camera { stableID(device), QString::fromUtf8(name) };
        g_free(name);
        if (!found.contains(camera))
            found.append(camera);
    }
    // The list holds a reference to each device, and both are released here.
    g_list_free_full(list, gst_object_unref);
    if (m_testCamera)
        found.append({ kTestCameraID, QStringLiteral("Testbild") });
    return found;
}

void GstCameraBackend::removeSource()
{
    if (!m_source)
        return;
    // An element must be in the NULL state before its last reference goes, and gst_bin_remove()
    // drops the pipeline's. After that m_source would dangle, so it is cleared at once.
    gst_element_set_state(m_source, GST_STATE_NULL);
    gst_element_unlink(m_source, m_tee);
    gst_bin_remove(GST_BIN(m_pipeline), m_source);
    m_source = nullptr;
    QMutexLocker lock(&m_mutex);
    // Without a mode startRecording() refuses with code 5. The timestamp goes too, since the next
    // source begins on a new timeline.
    m_mode.reset();
    m_lastVideoPts = -1;
}

// There are three outcomes: an error when the camera cannot be opened or lacks the size, no error
// with `running`, and no error with `notRunning` when the camera opened but did not reach the
// playing state in time. Callers have to look at both the return value and `result`.
std::optional<Error> GstCameraBackend::start(const QString& deviceID, const QString& quality, StartResult* result)
{
    *result = StartResult::notRunning;
    // The whole pipeline stops before the source is exchanged, so no picture is on its way through
    // the tee when it is unlinked.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    removeSource();

    GstElement* source = nullptr;
    QList<CameraMode> modes;
    if (deviceID == kTestCameraID && m_testCamera) {
        source = make("videotestsrc");
        if (source)
            g_object_set(source, "is-live", TRUE, nullptr);
        modes = testModes();
    } else {
        GList* list = gst_device_monitor_get_devices(m_monitor);
        for (GList* item = list; item && !source; item = item->next) {
            GstDevice* device = GST_DEVICE(item->data);
            if (stableID(device) != deviceID)
                continue;
            // A match ends the loop through its condition. The modes come from what the monitor
            // knows of the device, so an unsuitable size is found before the camera is opened.
            source = gst_device_create_element(device, nullptr);
            GstCaps* caps = gst_device_get_caps(device);
            modes = modesOf(caps);
            if (caps)
                gst_caps_unref(caps);
        }
        g_list_free_full(list, gst_object_unref);
    }
    if (!source)
        return cameraError(1);
    const std::optional<CameraMode> mode = CameraMode::choose(modes, quality);
    if (!mode) {
        // The source is in no bin yet and its reference is still floating: sinking it makes it
        // ours, and the release then frees it.
        gst_object_unref(gst_object_ref_sink(source));
        return cameraError(4);
    }

    GstElement* bin = gst_bin_new("camera-source");
    GstElement* caps = make("capsfilter");
    // The test picture is drawn in the format cameras mostly deliver, not the costlier default.
    const bool test = deviceID == kTestCameraID;
    // Fixes exactly one size and rate, for example
    // "image/jpeg,width=1920,height=1080,framerate=30/1". Left open, the negotiation could settle
    // on another mode than the one in m_mode, from which the preview size and the encoders are
    // worked out.
    setCaps(caps,
        QStringLiteral("%1,width=%2,height=%3,framerate=%4/%5")
            .arg(mode->jpeg ? QStringLiteral("image/jpeg")
                    : test  ? QStringLiteral("video/x-raw,format=I420")
                            : QStringLiteral("video/x-raw"))
            .arg(mode->width)
            .arg(mode->height)
            .arg(mode->fpsNumerator)
            .arg(mode->fpsDenominator));
    gst_bin_add_many(GST_BIN(bin), source, caps, nullptr);
    gst_element_link(source, caps);
    GstElement* last = caps;
    // JPEG is decoded inside the source bin, so the tee and both its branches see raw video from
    // any camera.
    if (mode->jpeg) {
        GstElement* decoder = make("jpegdec");
        if (!decoder) {
            // The bin already owns the source and the capsfilter, so releasing it frees all three.
            gst_object_unref(gst_object_ref_sink(bin));
            return cameraError(1);
        }
        gst_bin_add(GST_BIN(bin), decoder);
        gst_element_link(caps, decoder);
        last = decoder;
    }
    GstPad* out = gst_element_get_static_pad(last, "src");
    // The ghost pad makes the last inner element's output the bin's own; without it the bin would
    // have nothing to link to the tee.
    gst_element_add_pad(bin, gst_ghost_pad_new("src", out));
    gst_object_unref(out);
    gst_bin_add(GST_BIN(m_pipeline), bin);
    gst_element_link(bin, m_tee);
    m_source = bin;
    {
        QMutexLocker lock(&m_mutex);
        m_mode = mode;
    }
    applyPreviewCaps();

    // The step to READY is taken separately because a camera source opens its device there: a
    // failure at this point means the camera cannot be opened and returns an error, while a later
    // one only leaves `notRunning`.
    if (gst_element_set_state(m_pipeline, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        removeSource();
        return cameraError(1);
    }
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
        GstState state = GST_STATE_NULL;
        // The change to PLAYING may finish asynchronously, so the state actually reached is what
        // counts, not the first return value.
        gst_element_get_state(m_pipeline, &state, nullptr, kStartTimeout);
        if (state == GST_STATE_PLAYING) {
            *result = StartResult::running;
            return std::nullopt;
        }
    }
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    removeSource();
    return std::nullopt;
}

void GstCameraBackend::stop()
{
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    removeSource();
}

void GstCameraBackend::setPreviewSize(QSize size)
{
    {
        QMutexLocker lock(&m_mutex);
        // A hidden stage or an unchanged size causes no new negotiation in the running pipeline.
        // The lock ends with this block because applyPreviewCaps() takes the same non-recursive
        // mutex.
        if (size.isEmpty() || size == m_previewSize)
            return;
        m_previewSize = size;
    }
    applyPreviewCaps();
}

void GstCameraBackend::applyPreviewCaps()
{
    QSize camera;
    QSize stage;
    {
        QMutexLocker lock(&m_mutex);
        camera = m_mode ? QSize(m_mode->width, m_mode->height) : QSize(1280, 720);
        stage = m_previewSize;
    }
    const QSize size = CameraMode::previewSize(camera, stage);
    // Square pixels are demanded so that videoscale really delivers this shape; otherwise it could
    // keep the camera's proportions by changing the pixel aspect ratio instead.
    setCaps(m_previewCaps,
        QStringLiteral("video/x-raw,width=%1,height=%2,pixel-aspect-ratio=1/1").arg(size.width()).arg(size.height()));
}

int GstCameraBackend::onSample(GstAppSink* sink, void* self)
{
    auto* backend = static_cast<GstCameraBackend*>(self);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    std::function<void(const QImage&, qint64)> deliver;
    {
        QMutexLocker lock(&backend->m_mutex);
        // The handler is copied under the lock and called after it, so a slow handler does not
        // hold up setEvents() or the other streaming threads.
        deliver = backend->m_events.frame;
    }
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!deliver || !buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) {
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }
    // On the heap because the mapping has to outlive this call, for as long as a copy of the
    // picture exists.
    auto* frame = new GstVideoFrame;
    if (!gst_video_frame_map(frame, &info, buffer, GST_MAP_READ)) {
        delete frame;
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }
    // The pipeline runs on the monotonic system clock, the steady clock's own.
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    // Timestamps count from the pipeline's base time: a base of 100 s and a timestamp of 2.5 s
    // give 102.5 s on the steady clock. Without a timestamp the time of arrival is used, converted
    // from microseconds.
    const qint64 captured = GST_CLOCK_TIME_IS_VALID(pts) ? qint64(gst_element_get_base_time(backend->m_pipeline) + pts)
                                                         : qint64(g_get_monotonic_time()) * 1000;
    struct Held {
        GstVideoFrame* frame;
        GstSample* sample;
    };
    // The picture keeps the buffer mapped until its last copy is gone: no copy per frame.
    const QImage image(
        static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(frame, 0)), GST_VIDEO_FRAME_WIDTH(frame),
        GST_VIDEO_FRAME_HEIGHT(frame), GST_VIDEO_FRAME_PLANE_STRIDE(frame, 0), QImage::Format_RGB32,
        [](void* held) {
            auto* h = static_cast<Held*>(held);
            // The mapping belongs to the sample's buffer, so it is undone before the sample is
            // released. This runs on whichever thread drops the last copy of the picture.
            gst_video_frame_unmap(h->frame);
            delete h->frame;
            gst_sample_unref(h->sample);
            delete h;
        },
        new Held { frame, sample });
    deliver(image, captured);
    return GST_FLOW_OK;
}

qint64 GstCameraBackend::runningTime() const
{
    GstClock* clock = gst_element_get_clock(m_pipeline);
    if (!clock)
        return 0;
    // The same scale as the running times gateProbe derives from the buffers, which lets pause,
    // resume and the end of the sound be compared with them directly. Without a clock the result
    // is zero.
    const GstClockTime now = gst_clock_get_time(clock);
    gst_object_unref(clock);
    return qint64(now - gst_element_get_base_time(m_pipeline));
}

std::optional<Error> GstCameraBackend::startRecording(const RecordingRequest& request)
{
    std::optional<CameraMode> mode;
    qint64 lastPts = -1;
    {
        QMutexLocker lock(&m_mutex);
        mode = m_mode;
        lastPts = m_lastVideoPts;
        if (m_recording)
            return recordingError(3);
    }
    // No camera is running: removeSource() has cleared the mode, or no start has succeeded yet.
    if (!mode || !m_source)
        return recordingError(5);
    const auto chosen = RecordingEncoders::choose(request.video, request.sound, mode->fps(), factoryExists);
    if (const Error* error = std::get_if<Error>(&chosen))
        return *error;
    const RecordingEncoders& encoders = std::get<RecordingEncoders>(chosen);
    if (!factoryExists(QStringLiteral("qtmux")) || !factoryExists(QStringLiteral("filesink")))
        return recordingError(3);
    // Each encoder (or, for PCM, the muxer) must take the raw format fixed in front of it.
    if (!acceptsCaps(encoders.video.first().factory, encoders.videoCaps))
        return recordingError(6);
    if (!acceptsCaps(
            encoders.audio.isEmpty() ? QStringLiteral("qtmux") : encoders.audio.first().factory, encoders.audioCaps))
        return recordingError(7);

    // The sound server must answer, and know the microphone, before a file is made.
    GstElement* microphone = make("pulsesrc");
    if (!microphone)
        return recordingError(2);
    // pulsesrc connects to the sound server on the way to READY, which makes this a test of the
    // server. It goes back to NULL afterwards, so that the device can be set before it is opened
    // for the take.
    if (gst_element_set_state(microphone, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(microphone, GST_STATE_NULL);
        gst_object_unref(gst_object_ref_sink(microphone));
        return recordingError(2);
    }
    gst_element_set_state(microphone, GST_STATE_NULL);
    if (!microphonePresent(request.microphoneID)) {
        gst_object_unref(gst_object_ref_sink(microphone));
        return recordingError(1);
    }
    if (!request.microphoneID.isEmpty())
        g_object_set(microphone, "device", request.microphoneID.toUtf8().constData(), nullptr);
    // A short buffer lets the sound reach the end of a take soon after the picture did.
    g_object_set(microphone, "buffer-time", gint64(60000), "latency-time", gint64(10000), nullptr);

    auto recording = std::make_shared<Recording>();
    recording->backend = this;
    recording->path = request.path;
    gst_segment_init(&recording->segments[0], GST_FORMAT_TIME);
    gst_segment_init(&recording->segments[1], GST_FORMAT_TIME);
    // The length of one frame in nanoseconds: 30 fps gives 33,333,333.
    const qint64 frame = qint64(1e9 / (mode->fps() > 0 ? mode->fps() : 30.0));
    recording->frameNs = frame;
    recording->keyFrameInterval = encoders.keyFrameInterval;
    const qint64 earliest = runningTime() + kRecordingLead;
    // The gate gets the earliest time to start, a point on the camera's frame grid and the frame
    // length. Before any picture has come, the earliest time serves as the grid point.
    recording->gate = std::make_unique<RecordingGate>(earliest, lastPts >= 0 ? lastPts : earliest, frame);

    GstElement* bin = gst_bin_new("recording");
    recording->bin = bin;
    const auto add = [bin](GstElement* element) {
        gst_bin_add(GST_BIN(bin), element);
        return element;
    };
    // Creates the elements in order, sets their properties, links each to the one before and
    // returns the last. An empty list returns `from` itself, which is how PCM sound passes on
    // without an encoder.
    const auto chain = [&add](const QList<RecordingEncoders::Element>& elements, GstElement* from) {
        for (const RecordingEncoders::Element& spec : elements) {
            GstElement* element = add(make(spec.factory.toUtf8().constData()));
            for (const auto& [name, value] : spec.properties)
                setArg(element, name, value);
            gst_element_link(from, element);
            from = element;
        }
        return from;
    };

    GstElement* videoQueue = add(make("queue"));
    // Only time limits this queue, since the default byte limit would be reached after a few raw
    // pictures. It absorbs up to 3 s of a slow encoder; beyond that it blocks the tee, and the
    // preview with it.
    g_object_set(
        videoQueue, "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time", guint64(3 * GST_SECOND), nullptr);
    GstElement* videoConvert = add(make("videoconvert"));
    GstElement* videoCaps = add(make("capsfilter"));
    setCaps(videoCaps, encoders.videoCaps);
    gst_element_link_many(videoQueue, videoConvert, videoCaps, nullptr);
    GstElement* videoOut = chain(encoders.video, videoCaps);
    GstElement* mux = add(make("qtmux"));
    // The room covers a minute more than the longest take, because frames still arrive between
    // reaching the limit and the actual end. At 346 bytes a second, 10,860 s come to about 3.8 MB
    // a track.
    g_object_set(mux, "reserved-max-duration", guint64(kLongestTake + 60 * GST_SECOND), "reserved-moov-update-period",
        guint64(kIndexUpdatePeriod), "reserved-bytes-per-sec", guint(indexBytesPerSecond(mode->fps(), request.sound)),
        nullptr);
    GstElement* file = add(make("filesink"));
    // With async off the sink does not wait for a first buffer to complete its state change.
    // Otherwise the bin joining a playing pipeline would stay in transition until the muxer writes
    // something.
    g_object_set(file, "location", QFile::encodeName(request.path).constData(), "async", FALSE, nullptr);
    gst_element_link(mux, file);
    gst_element_link_pads(videoOut, "src", mux, "video_%u");

    recording->sources[0] = add(microphone);
    GstElement* silence = add(make("audiotestsrc"));
    // The silent live source keeps the mixer supplied while the microphone delivers nothing, so
    // the sound track has no holes. Adding silence leaves the microphone's level as it is.
    g_object_set(silence, "is-live", TRUE, nullptr);
    setArg(silence, QStringLiteral("wave"), QStringLiteral("silence"));
    recording->sources[1] = silence;
    GstElement* mixer = add(make("audiomixer"));
    // Each input is converted and resampled on its own before the mixer, so that sources with
    // different formats and rates can be combined.
    for (GstElement* source : recording->sources) {
        GstElement* convert = add(make("audioconvert"));
        GstElement* resample = add(make("audioresample"));
        gst_element_link_many(source, convert, resample, mixer, nullptr);
    }
    GstElement* mixed = add(make("audioconvert"));
    GstElement* audioCaps = add(make("capsfilter"));
    setCaps(audioCaps, encoders.audioCaps);
    gst_element_link_many(mixer, mixed, audioCaps, nullptr);
    GstElement* audioOut = chain(encoders.audio, audioCaps);
    // Gives the muxer's sound input a thread of its own. The muxer interleaves both tracks and
    // holds one back until the other has caught up, which must not stall the mixer directly.
    GstElement* audioQueue = add(make("queue"));
    gst_element_link(audioOut, audioQueue);
    gst_element_link_pads(audioQueue, "src", mux, "audio_%u");

    GstPad* queueSink = gst_element_get_static_pad(videoQueue, "sink");
    // The ghost pad is the take's only entrance. The bin owns it once it is added; recording->sink
    // just points to it.
    recording->sink = gst_ghost_pad_new("sink", queueSink);
    gst_element_add_pad(bin, recording->sink);
    gst_object_unref(queueSink);

    // The gate: buffers before the start and inside pauses stay out, the rest get the movie's
    // clock, and the movie's segment starts at zero.
    const auto gateProbe = [](GstPad* pad, GstPadProbeInfo* info, gpointer data) -> GstPadProbeReturn {
        auto* context = static_cast<ProbeContext*>(data);
        Recording* recording = context->recording;
        GstSegment& segment = recording->segments[context->stream == RecordingGate::Stream::video ? 0 : 1];
        if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
            GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
            if (GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT)
                return GST_PAD_PROBE_OK;
            // The original segment is kept for the running times below, and an untouched one
            // starting at zero goes on in its place, since the buffers will carry movie times. The
            // replaced event is released here because the probe swaps it out.
            gst_event_copy_segment(event, &segment);
            GstSegment fresh;
            gst_segment_init(&fresh, GST_FORMAT_TIME);
            gst_event_unref(event);
            GST_PAD_PROBE_INFO_DATA(info) = gst_event_new_segment(&fresh);
            return GST_PAD_PROBE_OK;
        }
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        const GstClockTime pts = GST_BUFFER_PTS(buffer);
        // A buffer that cannot be placed in time cannot be put on the movie's clock either, so it
        // is dropped. The same goes for one outside its segment.
        if (!GST_CLOCK_TIME_IS_VALID(pts))
            return GST_PAD_PROBE_DROP;
        const GstClockTime running = gst_segment_to_running_time(&segment, GST_FORMAT_TIME, pts);
        if (!GST_CLOCK_TIME_IS_VALID(running))
            return GST_PAD_PROBE_DROP;
        if (context->stream == RecordingGate::Stream::audio && qint64(running) >= recording->soundEndsAt) {
            // The sound ends where the picture was cut off; the end runs on from here.
            if (!recording->soundEnded.exchange(true)) {
                // The probe sits on a source pad, so the end of stream is handed to the peer, the
                // next element's sink pad. The exchange above lets it be sent once; later sound is
                // just dropped.
                if (GstPad* peer = gst_pad_get_peer(pad)) {
                    gst_pad_send_event(peer, gst_event_new_eos());
                    gst_object_unref(peer);
                }
            }
            return GST_PAD_PROBE_DROP;
        }
        const GstClockTime duration = GST_BUFFER_DURATION(buffer);
        bool first = false;
        // Returns the buffer's time in the movie, or nothing for a buffer that stays out.
        const auto out = recording->gate->pass(
            context->stream, qint64(running), GST_CLOCK_TIME_IS_VALID(duration) ? qint64(duration) : 0, &first);
        if (!out)
            return GST_PAD_PROBE_DROP;
        // Passed to another thread because this one is streaming into the take that is to be cut
        // off. Each later frame is past the limit too, so the flag limits this to one request.
        if (context->stream == RecordingGate::Stream::video && *out >= kLongestTake
            && !recording->reachedLongest.exchange(true)) {
            // Beyond this the index would not fit its room at the head of the file.
            gst_element_call_async(
                recording->backend->m_pipeline,
                [](GstElement*, gpointer self) { static_cast<GstCameraBackend*>(self)->stopRecording(); },
                recording->backend, nullptr);
        }
        if (context->stream == RecordingGate::Stream::video && recording->keyFrameInterval > 0) {
            // x264 and x265 would put their first interval one frame late: ask for each one.
            const qint64 index = (*out + recording->frameNs / 2) / recording->frameNs;
            if (index >= recording->nextKeyFrame) {
                // The next multiple of the interval after this frame. With an interval of 60, if
                // frame 60 was lost and 61 arrives, 61 is made a key frame and the next one is due
                // at 61 - 1 + 60 = 120, so a loss does not shift the rhythm.
                recording->nextKeyFrame = index - index % recording->keyFrameInterval + recording->keyFrameInterval;
                // Sent into the queue ahead of the buffer, so it reaches the encoder just before
                // the frame it is meant for. It passes this same probe, which changes segment
                // events only.
                gst_pad_send_event(pad,
                    gst_video_event_new_downstream_force_key_unit(
                        GstClockTime(*out), GstClockTime(*out), GstClockTime(*out), TRUE, guint(index)));
            }
        }
        // The tee shares each buffer with the preview branch. Without a writable one of its own,
        // the new timestamps would show up in the preview's capture times too.
        buffer = gst_buffer_make_writable(buffer);
        GST_BUFFER_PTS(buffer) = GstClockTime(*out);
        // Any decoding time still refers to the camera's timeline and would contradict the new
        // timestamp.
        GST_BUFFER_DTS(buffer) = GST_CLOCK_TIME_NONE;
        // gst_buffer_make_writable() may have returned a different buffer, so the probe has to
        // pass on this one.
        GST_PAD_PROBE_INFO_DATA(info) = buffer;
        // Runs on the streaming thread with the lock released; the frame goes on into the movie
        // only after the handler returns.
        if (first) {
            std::function<void()> started;
            {
                QMutexLocker lock(&recording->backend->m_mutex);
                started = recording->backend->m_events.recordingStarted;
            }
            if (started)
                started();
        }
        return GST_PAD_PROBE_OK;
    };
    const auto probeType = GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM);
    GstPad* videoGate = gst_element_get_static_pad(videoQueue, "sink");
    // In front of the queue, so pictures outside the take are dropped before they take up room in
    // it. The context is deleted together with the probe.
    gst_pad_add_probe(videoGate, probeType, gateProbe,
        new ProbeContext { recording.get(), RecordingGate::Stream::video },
        [](gpointer data) { delete static_cast<ProbeContext*>(data); });
    gst_object_unref(videoGate);
    // Behind the mixer and the format filter, so the gate times one finished sound stream instead
    // of the two sources separately.
    GstPad* audioGate = gst_element_get_static_pad(audioCaps, "src");
    gst_pad_add_probe(audioGate, probeType, gateProbe,
        new ProbeContext { recording.get(), RecordingGate::Stream::audio },
        [](gpointer data) { delete static_cast<ProbeContext*>(data); });
    gst_object_unref(audioGate);

    // The file is complete once the end of the streams has reached it.
    GstPad* fileSink = gst_element_get_static_pad(file, "sink");
    gst_pad_add_probe(
        fileSink, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM,
        [](GstPad*, GstPadProbeInfo* info, gpointer data) -> GstPadProbeReturn {
            // The muxer passes the end of stream on after it has completed the movie's index, so
            // when it arrives here everything has been handed to the file.
            if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) != GST_EVENT_EOS)
                return GST_PAD_PROBE_OK;
            auto* backend = static_cast<GstCameraBackend*>(data);
            // finishRecording() sets the bin to NULL, which waits for the bin's streaming threads.
            // This probe runs on one of them and would wait for itself, so the call goes to
            // another thread.
            gst_element_call_async(
                backend->m_pipeline,
                [](GstElement*, gpointer self) { static_cast<GstCameraBackend*>(self)->finishRecording(std::nullopt); },
                backend, nullptr);
            return GST_PAD_PROBE_OK;
        },
        this, nullptr);
    gst_object_unref(fileSink);

    gst_bin_add(GST_BIN(m_pipeline), bin);
    {
        // The take is published before its bin starts, because its threads may post errors at once
        // and onBusMessage() finds the take through m_recording.
        QMutexLocker lock(&m_mutex);
        m_recording = recording;
    }
    // On failure the take is withdrawn first, then the bin is stopped and removed, which closes
    // the file before it is deleted. The caller gets the error directly.
    if (!gst_element_sync_state_with_parent(bin)) {
        {
            QMutexLocker lock(&m_mutex);
            m_recording.reset();
        }
        gst_element_set_state(bin, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(m_pipeline), bin);
        QFile::remove(request.path);
        return recordingError(2);
    }
    // Linked last, once the bin is running: pictures pushed into a bin that is not yet active
    // would be refused, and the tee would pass that failure back to the camera.
    recording->teePad = gst_element_request_pad_simple(m_tee, "src_%u");
    gst_pad_link(recording->teePad, recording->sink);
    return std::nullopt;
}

void GstCameraBackend::setRecordingPaused(bool paused)
{
    std::shared_ptr<Recording> recording;
    {
        QMutexLocker lock(&m_mutex);
        recording = m_recording;
    }
    if (!recording)
        return;
    // Only the gate learns of the pause. Camera, microphone and encoders keep running, and
    // gateProbe drops what falls inside it, so going on needs no restart.
    if (paused)
        recording->gate->pause(runningTime());
    else
        recording->gate->resume(runningTime());
}

// Cuts the take off the camera where no picture is in flight, then lets the end of the streams
// run through the take alone; the rest of the pipeline goes on.
void GstCameraBackend::stopRecording()
{
    std::shared_ptr<Recording> recording;
    {
        QMutexLocker lock(&m_mutex);
        recording = m_recording;
        // The user, a lost camera and the longest take can all ask for the end; the first request
        // counts.
        if (!recording || recording->stopping)
            return;
        recording->stopping = true;
    }
    // Set before the picture is cut off, so that the sound ends at about the same moment.
    recording->soundEndsAt = runningTime();
    // The idle probe fires when no buffer is passing through the pad, possibly at once in this
    // thread. It ends only the picture: the sound's own end comes from gateProbe, and the muxer
    // completes the file after both.
    gst_pad_add_probe(
        recording->teePad, GST_PAD_PROBE_TYPE_IDLE,
        [](GstPad* pad, GstPadProbeInfo*, gpointer data) -> GstPadProbeReturn {
            auto* recording = static_cast<Recording*>(data);
            gst_pad_unlink(pad, recording->sink);
            gst_pad_send_event(recording->sink, gst_event_new_eos());
            return GST_PAD_PROBE_REMOVE;
        },
        recording.get(), nullptr);
}

void GstCameraBackend::finishRecording(std::optional<Error> error)
{
    std::shared_ptr<Recording> recording;
    std::function<void(std::optional<Error>)> finished;
    {
        QMutexLocker lock(&m_mutex);
        recording = m_recording;
        // The end of stream and an error may both lead here. The first to arrive decides the
        // result, and recordingFinished is called once for a take.
        if (!recording || recording->finishing)
            return;
        recording->finishing = true;
        finished = m_events.recordingFinished;
    }
    // After a regular stop the pad is already unlinked, after an error it is not. Releasing it to
    // the tee does not drop the reference obtained with the request, so that is released
    // separately.
    if (recording->teePad) {
        gst_pad_unlink(recording->teePad, recording->sink);
        gst_element_release_request_pad(m_tee, recording->teePad);
        gst_object_unref(recording->teePad);
        recording->teePad = nullptr;
    }
    // The lock must not be held here: stopping the bin waits for its streaming threads, and
    // gateProbe may be waiting for m_mutex in one of them.
    gst_element_set_state(recording->bin, GST_STATE_NULL);
    gst_bin_remove(GST_BIN(m_pipeline), recording->bin);
    {
        QMutexLocker lock(&m_mutex);
        // The gate goes with the take, so its final length is kept for recordedSeconds(), which
        // reports it until another take begins.
        m_lastSeconds = recording->gate->writtenSeconds();
        m_recording.reset();
    }
    // Called last, with the take cleared and the lock released, so the take no longer blocks a new
    // startRecording().
    if (finished)
        finished(error);
}

double GstCameraBackend::recordedSeconds()
{
    QMutexLocker lock(&m_mutex);
    return m_recording ? m_recording->gate->writtenSeconds() : m_lastSeconds;
}

void GstCameraBackend::onBusMessage(GstMessage* message)
{
    // Runs on whichever thread posted the message, often a streaming thread. That is why the
    // reactions below are handed on and not carried out here.
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR)
        return;
    GError* gerror = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &gerror, &debug);
    gchar* source = gst_object_get_path_string(GST_MESSAGE_SRC(message));
    qWarning("camera: %s: %s (%s)", source, gerror ? gerror->message : "", debug ? debug : "");
    // Error codes are numbered separately in each domain, so the domain has to be checked before a
    // code means anything.
    const bool write = gerror && gerror->domain == GST_RESOURCE_ERROR
        && (gerror->code == GST_RESOURCE_ERROR_WRITE || gerror->code == GST_RESOURCE_ERROR_OPEN_WRITE
            || gerror->code == GST_RESOURCE_ERROR_NO_SPACE_LEFT);
    const bool noSpace
        = gerror && gerror->domain == GST_RESOURCE_ERROR && gerror->code == GST_RESOURCE_ERROR_NO_SPACE_LEFT;
    g_free(source);
    g_free(debug);
    if (gerror)
        g_error_free(gerror);

    std::shared_ptr<Recording> recording;
    {
        QMutexLocker lock(&m_mutex);
        recording = m_recording;
    }
    if (!recording)
        return;
    // The origin of the error decides: a full disk is reported by the file sink inside the take
    // and fails it, while an unplugged camera lies outside and leads to a regular stop.
    const bool inTake = gst_object_has_as_ancestor(GST_MESSAGE_SRC(message), GST_OBJECT(recording->bin));
    if (!inTake) {
        // The camera went away: the take so far is kept.
        gst_element_call_async(
            m_pipeline, [](GstElement*, gpointer self) { static_cast<GstCameraBackend*>(self)->stopRecording(); }, this,
            nullptr);
        return;
    }
    // GStreamer's own text went to the log; the user reads German.
    using Failure = std::pair<GstCameraBackend*, Error>;
    // Allocated because it is used after this function has returned; the last argument of the call
    // below deletes it. Failures to write carry kRecordingCutOffCode, other interruptions code 0.
    auto* failure = new Failure(this,
        Error { QStringLiteral("Recording"), write ? kRecordingCutOffCode : 0,
            noSpace     ? cameraText("Auf dem Datenträger ist kein Platz mehr frei.")
                : write ? cameraText("Die Datei konnte nicht geschrieben werden.")
                        : cameraText("Die Aufnahme wurde unterbrochen.") });
    // As with the end of stream, the bin cannot be stopped from one of its own threads, so another
    // one finishes the take.
    gst_element_call_async(
        m_pipeline,
        [](GstElement*, gpointer data) {
            auto* failure = static_cast<Failure*>(data);
            failure->first->finishRecording(failure->second);
        },
        failure, [](gpointer data) { delete static_cast<Failure*>(data); });
}

} // namespace mirovane::platform
