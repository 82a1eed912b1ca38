/*
 * Checks the JSON state that the remote control server hands out, mostly by changing the fixture's
 * model, ui, camera, voice or defaults and then parsing a new snapshot. Most tests go through
 * state() or member(); the recording test calls ControlState::write() with sources of its own, and
 * the pace and colour tests also call the static helpers with edge values. SetUp() runs the base
 * set-up and then handOver(), and the test bodies rely on both.
 */
#include "platform/window/widget_window.h"
#include "remote/compact_json.h"
#include "remote/control_fixture.h"
#include "remote/control_state.h"

#include <QJsonArray>
#include <QWidget>
#include <limits>

using namespace mirovane;
using namespace mirovane::test;

namespace {

class ControlStateTest : public ControlServerTest {
public:
    void SetUp() override
    {
        ControlServerTest::SetUp();
        handOver();
    }
    // Takes a new snapshot on each call, so call it again after a change. An absent member or one
    // that is not an object gives an empty object, so a mistyped name shows up as failed value
    // checks.
    QJsonObject member(const char* name) { return state().value(QLatin1String(name)).toObject(); }
};

} // namespace

TEST_F(ControlStateTest, HasTheThirtyFourMembersInSortedOrder)
{
    const QByteArray bytes = server->snapshot();
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    const QStringList expected { "accentHex", "apiVersion", "app", "camera", "chapter", "chapters", "countdown",
        "editing", "elapsed", "fontSize", "headingsVisible", "layout", "microphone", "pace", "paceMeasured", "playing",
        "progress", "prompterVisible", "recording", "remaining", "remote", "revision", "ringLight", "scripts",
        "selectedScript", "speechBackend", "speechStatus", "speechTracking", "speed", "textWidth", "title", "ui",
        "updatedAt", "window" };
    // QJsonObject keeps its keys sorted by itself, so this proves which members exist but not how
    // the bytes are ordered.
    EXPECT_EQ(object.keys(), expected);
    // Written in this order, not only parsed so.
    qsizetype at = 0;
    for (const QString& key : expected) {
        // The search starts at the previous hit, so a key written too early is not found and gives
        // -1, which is below at. The quotes and the colon keep "chapter" from matching "chapters",
        // and they also demand that no blank stands before the colon.
        const qsizetype found = bytes.indexOf("\"" + key.toLatin1() + "\":", at);
        // The loop must stop here on failure: a negative start would make the next indexOf() count
        // from the end of the bytes.
        ASSERT_GE(found, at) << key.toStdString();
        at = found;
    }
    EXPECT_EQ(object.value(QStringLiteral("accentHex")).toString(), QStringLiteral("#0575FF"));
    EXPECT_EQ(object.value(QStringLiteral("remote")).toObject(),
        QJsonDocument::fromJson(R"({"devices":[],"enabled":false,"lastAttempt":0,"status":"","watched":[]})").object());
    // With no main window set the object shrinks to this one member; WindowOfTheModel checks the
    // long form.
    EXPECT_EQ(
        object.value(QStringLiteral("window")).toObject(), (QJsonObject { { QStringLiteral("present"), false } }));
}

TEST_F(ControlStateTest, ScriptsAndSelection)
{
    const QJsonObject s = state();
    const QJsonArray scripts = s.value(QStringLiteral("scripts")).toArray();
    ASSERT_EQ(scripts.size(), model->library().scripts.size());
    const QString id = scripts.first().toObject().value(QStringLiteral("id")).toString();
    // QUuid prints lower-case digits, so the expected id has to be raised to upper case, without
    // braces.
    EXPECT_EQ(id, model->library().scripts.first().id.toString(QUuid::WithoutBraces).toUpper());
    model->select(std::nullopt);
    // Without a selection the title falls back to a fixed text, while selectedScript reads as an
    // empty string.
    const QJsonObject none = state();
    EXPECT_EQ(none.value(QStringLiteral("title")).toString(), QStringLiteral("Kein Text"));
    EXPECT_EQ(none.value(QStringLiteral("selectedScript")).toString(), QString());
}

TEST_F(ControlStateTest, PaceInWordsPerMinute)
{
    // 132 is reported as long as nothing has been measured, and paceMeasured tells a reader that
    // it is not a real measurement.
    EXPECT_EQ(state().value(QStringLiteral("pace")).toInt(), 132);
    EXPECT_FALSE(state().value(QStringLiteral("paceMeasured")).toBool());
    SpeakingPace pace;
    // A measured pace is in words per second: 2.5 * 60 = 150 words per minute.
    pace.measured = 2.5;
    model->setPace(pace);
    EXPECT_EQ(state().value(QStringLiteral("pace")).toInt(), 150);
    EXPECT_TRUE(state().value(QStringLiteral("paceMeasured")).toBool());
    EXPECT_EQ(ControlState::paceWordsPerMinute(1.0 / 120.0), 1); // 0.5 rounds away from zero
    // Infinity has no integer form, so it gives the same 132 as a pace that was never measured.
    EXPECT_EQ(ControlState::paceWordsPerMinute(std::numeric_limits<double>::infinity()), 132);
}

TEST_F(ControlStateTest, BackgroundColour)
{
    struct Case {
        double red, green, blue;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Channels are cut, not rounded: 0.5 * 255 = 127.5 becomes 7f and 0.05 * 255 = 12.75 becomes
    // 0c. Values outside 0 to 1 are clamped first, so 1.5 gives ff and -0.2 gives 00, and NaN
    // counts as 0.
    const Case cases[] = {
        { 1.0, 0.5, 0.0, "#ff7f00" },
        { 1.5, -0.2, 2.0, "#ff00ff" },
        { nan, 0.02, 0.05, "#00050c" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlState::hexColour(c.red, c.green, c.blue), QLatin1String(c.text));
    // The first case again, this time through the settings, to show that the snapshot uses the
    // same conversion.
    model->updateSettings([](PrompterSettings& s) {
        s.layout.backgroundRed = 1.0;
        s.layout.backgroundGreen = 0.5;
        s.layout.backgroundBlue = 0.0;
    });
    EXPECT_EQ(member("layout").value(QStringLiteral("background")).toString(), QStringLiteral("#ff7f00"));
}

TEST_F(ControlStateTest, RecordingDescribesTheRightRecorder)
{
    struct Case {
        // Empty means that the key is not stored at all, which is different from a stored "audio"
        // or "video".
        QString modeSetting;
        bool cameraOn;
        bool cameraRecording;
        bool audioRecording;
        const char* mode;
        const char* state;
    };
    // A running recorder outranks the setting: the camera gives "video" although "audio" is set,
    // and the audio recorder gives "audio" although "video" is set. While idle, "video" needs both
    // that setting and a camera that is on, so the first row ends at "audio".
    const Case cases[] = {
        { {}, false, false, false, "audio", "idle" },
        { QStringLiteral("audio"), true, false, false, "audio", "idle" },
        { QStringLiteral("video"), true, false, false, "video", "idle" },
        { QStringLiteral("audio"), false, true, false, "video", "recording" },
        { QStringLiteral("video"), true, false, true, "audio", "recording" },
        { QStringLiteral("audio"), false, false, true, "audio", "saving" },
    };
    for (const Case& c : cases) {
        // New fakes for each row, so that no recording state leaks from one row into the next.
        FakeDefaults localDefaults;
        if (!c.modeSetting.isEmpty())
            localDefaults.set(QStringLiteral("recordingMode"), c.modeSetting);
        FakeCameraController localCamera;
        localCamera.updateEnabled(c.cameraOn);
        if (c.cameraRecording)
            localCamera.beginRecording();
        FakeAudioOnlyRecorder localAudio;
        if (c.audioRecording)
            localAudio.beginRecording();
        // stop() follows beginRecording(), which is why the "saving" row also sets audioRecording.
        if (QLatin1String(c.state) == QLatin1String("saving"))
            localAudio.stop();
        // The sources take the addresses of objects local to this pass of the loop, so write()
        // must run before the pass ends.
        ControlState::Sources sources;
        sources.model = model.get();
        sources.ui = ui.get();
        sources.camera = &localCamera;
        sources.audio = &localAudio;
        sources.voice = voice.get();
        sources.defaults = &localDefaults;
        CompactJson json;
        ControlState::write(json, sources);
        const QJsonObject recording
            = QJsonDocument::fromJson(json.take()).object().value(QStringLiteral("recording")).toObject();
        EXPECT_EQ(recording.value(QStringLiteral("mode")).toString(), QLatin1String(c.mode)) << c.mode << c.state;
        EXPECT_EQ(recording.value(QStringLiteral("state")).toString(), QLatin1String(c.state)) << c.mode << c.state;
        // An unset mode is reported as "video", even in the first row, where the mode in effect is
        // "audio".
        EXPECT_EQ(recording.value(QStringLiteral("modeSetting")).toString(),
            c.modeSetting.isEmpty() ? QStringLiteral("video") : c.modeSetting);
        // The rows only settle readiness for audio; for video nothing is claimed here.
        if (QLatin1String(c.mode) == QLatin1String("audio")) {
            EXPECT_TRUE(recording.value(QStringLiteral("ready")).toBool());
        }
    }
}

TEST_F(ControlStateTest, UiChapterAndMicrophone)
{
    ui->setInspectorTab(InspectorTab::speech);
    // The index is passed on as it was set, while the title is the plain word for a chapter.
    model->setCurrentChapterIndex(42);
    const QJsonObject s = state();
    EXPECT_EQ(s.value(QStringLiteral("ui")).toObject().value(QStringLiteral("inspectorTab")).toString(),
        QStringLiteral("Sprache"));
    const QJsonObject chapter = s.value(QStringLiteral("chapter")).toObject();
    EXPECT_EQ(chapter.value(QStringLiteral("title")).toString(), QStringLiteral("Kapitel"));
    EXPECT_EQ(chapter.value(QStringLiteral("index")).toInt(), 42);
    EXPECT_EQ(s.value(QStringLiteral("microphone")).toObject().value(QStringLiteral("name")).toString(),
        QStringLiteral("Standardmikrofon"));
}

TEST_F(ControlStateTest, NotReadyWhenAnObjectIsGone)
{
    // One lost source is enough to replace the whole state. Comparing the full object proves that
    // no other member is written beside these two.
    voice.reset();
    EXPECT_EQ(state(), (QJsonObject { { QStringLiteral("apiVersion"), 1 }, { QStringLiteral("ok"), false } }));
}

TEST_F(ControlStateTest, EverySnapshotIsFresh)
{
    const double first = state().value(QStringLiteral("updatedAt")).toDouble();
    const double second = state().value(QStringLiteral("updatedAt")).toDouble();
    // Strictly greater, so two snapshots taken back to back must not share a cached or coarse
    // time.
    EXPECT_GT(second, first);
    // The lower bound is in Unix seconds and rules out a clock that counts from the start of the
    // program.
    EXPECT_GT(first, 1.7e9);
}

TEST_F(ControlStateTest, CameraNameFallsBackToTheFirstListed)
{
    camera.updateDevices(
        { { QStringLiteral("a"), QStringLiteral("Eingebaut") }, { QStringLiteral("b"), QStringLiteral("USB") } });
    // The selection is made by id, but the snapshot shows names: "b" becomes "USB", and devices
    // lists the names in their given order.
    camera.updateSelectedID(QStringLiteral("b"));
    QJsonObject c = member("camera");
    EXPECT_EQ(c.value(QStringLiteral("name")).toString(), QStringLiteral("USB"));
    EXPECT_EQ(c.value(QStringLiteral("devices")).toArray(),
        (QJsonArray { QStringLiteral("Eingebaut"), QStringLiteral("USB") }));
    // An id that is no longer listed falls back to the first device; once the list is empty too,
    // the name is empty.
    camera.updateSelectedID(QStringLiteral("unplugged"));
    EXPECT_EQ(member("camera").value(QStringLiteral("name")).toString(), QStringLiteral("Eingebaut"));
    camera.updateDevices({});
    EXPECT_EQ(member("camera").value(QStringLiteral("name")).toString(), QString());
}

TEST_F(ControlStateTest, WindowOfTheModel)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Mirovane"));
    // Owned by window through the parent link, so it is not deleted by hand.
    auto* content = new QWidget(&window);
    window.resize(640, 400);
    window.show();
    // The wrapper gets the inner widget, yet the title and frame expected below are those of the
    // top-level window around it.
    auto wrapped = std::make_shared<platform::WidgetWindow>(content);
    wrapped->setChrome({ true, true, false, 0 });
    model->setMainWindow(wrapped);
    defaults.set(QStringLiteral("mainWindowPreferredScreen"), QStringLiteral("Links"));
    const QJsonObject w = member("window");
    // Sixteen members with a window, against the single "present" without one.
    EXPECT_EQ(w.size(), 16);
    EXPECT_TRUE(w.value(QStringLiteral("present")).toBool());
    EXPECT_EQ(w.value(QStringLiteral("title")).toString(), QStringLiteral("Mirovane"));
    // Compared with the live geometry, since the frame around the 640 by 400 content depends on
    // the platform.
    EXPECT_EQ(w.value(QStringLiteral("frame")).toArray(),
        (QJsonArray { window.frameGeometry().width(), window.frameGeometry().height() }));
    EXPECT_EQ(w.value(QStringLiteral("contentHeight")).toInt(), 400);
    EXPECT_TRUE(w.value(QStringLiteral("fullSizeContentView")).toBool());
    EXPECT_TRUE(w.value(QStringLiteral("titlebarTransparent")).toBool());
    EXPECT_FALSE(w.value(QStringLiteral("titleVisible")).toBool());
    EXPECT_FALSE(w.value(QStringLiteral("toolbar")).toBool());
    EXPECT_FALSE(w.value(QStringLiteral("closeHidden")).toBool());
    EXPECT_EQ(w.value(QStringLiteral("closeAlpha")).toDouble(), 1.0);
    EXPECT_EQ(w.value(QStringLiteral("preferredScreen")).toString(), QStringLiteral("Links"));
    EXPECT_EQ(w.value(QStringLiteral("themeSubviews")).toArray(), QJsonArray { QStringLiteral("QWidget") });
    EXPECT_FALSE(w.value(QStringLiteral("screens")).toArray().isEmpty());
    // The model outlives this test body but window does not, so the wrapper is taken away before
    // the widget is destroyed.
    model->setMainWindow({});
}
