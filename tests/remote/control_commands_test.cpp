/*
 * Runs remote commands against a live control server and checks what they change in the model, the
 * UI state, the camera and the windows, along with the exact error codes and messages. Each test
 * goes through run(), or through setUI() for the command that carries many keys in one JSON
 * object, and gets any refusal back as a value instead of an exception. Ranges, coercion and the
 * order in which keys apply are part of what remote clients see, so the tests pin them down with
 * concrete numbers.
 */
#include "app/notification_center.h"
#include "platform/window/widget_window.h"
#include "remote/control_fixture.h"
#include "remote/tour_control.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QKeySequence>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <sys/stat.h>

using namespace mirovane;
using namespace mirovane::test;

namespace {

class ControlCommandsTest : public ControlServerTest {
public:
    void SetUp() override
    {
        ControlServerTest::SetUp();
        // Must follow the base SetUp, which prepares the fixture that this call works on.
        handOver();
    }

    // Runs one command; the error's code and message, or empty ones on success.
    CommandError run(const QString& name, const std::optional<QJsonValue>& value = std::nullopt)
    {
        try {
            // Only CommandError is caught; any other exception escapes and fails the test.
            server->execute(name, value);
        } catch (const CommandError& error) {
            return error;
        }
        return {};
    }
    // Text that isn't valid JSON parses to an empty object, which the command accepts without an
    // error. A typo in a test's JSON therefore looks like success, so check the effect as well as
    // the code.
    CommandError setUI(const char* json)
    {
        return run(QStringLiteral("setUI"), QJsonDocument::fromJson(json).object());
    }
};

// Records the last step requested. With 11 steps the valid indexes are 0 to 10, and an empty
// `step` means that the tour was stopped.
class FakeTour final : public TourControl {
public:
    int stepCount() const override { return 11; }
    void showStep(int index) override { step = index; }
    void stop() override { step = std::nullopt; }
    std::optional<int> step = 0;
};

} // namespace

TEST_F(ControlCommandsTest, NumbersAreCoercedAndClamped)
{
    struct Case {
        const char* name;
        QJsonValue value;
        // A pointer to member lets one loop check a different setting in each case.
        double PrompterSettings::*field;
        double expected;
    };
    // The cases run in order on the same model, and the adjust cases build on the ones before.
    // Speed is 0 after "setSpeed" -1, stays 0 after -500, and 2 more gives 2. The text width goes
    // from 0.1 to 5.1 and is cut to 1. The text "nan" passes as a number and lands on the lower
    // bound of 20.
    const Case cases[] = {
        { "setFontSize", 12, &PrompterSettings::fontSize, 20 },
        { "setFontSize", QStringLiteral("150"), &PrompterSettings::fontSize, 120 },
        { "setFontSize", QStringLiteral("nan"), &PrompterSettings::fontSize, 20 },
        { "setSpeed", QStringLiteral("1e3"), &PrompterSettings::speed, 300 },
        { "setSpeed", -1, &PrompterSettings::speed, 0 },
        { "adjustSpeed", -500, &PrompterSettings::speed, 0 },
        { "adjustSpeed", 2, &PrompterSettings::speed, 2 },
        { "setTextWidth", 0, &PrompterSettings::textWidth, 0.1 },
        { "adjustTextWidth", 5, &PrompterSettings::textWidth, 1 },
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(run(QLatin1String(c.name), c.value).code.isEmpty()) << c.name;
        EXPECT_EQ(model->settings().*c.field, c.expected) << c.name;
    }
    const CommandError error = run(QStringLiteral("setFontSize"), QStringLiteral("abc"));
    EXPECT_EQ(error.code, QStringLiteral("invalid_value"));
    EXPECT_EQ(error.message, QStringLiteral("setFontSize braucht eine Zahl."));
}

TEST_F(ControlCommandsTest, FlagsAndToggles)
{
    // Start hidden, so that the visible state afterwards can come only from the command.
    ui->setPrompterVisible(false);
    EXPECT_TRUE(run(QStringLiteral("setPrompterVisible"), 2).code.isEmpty());
    EXPECT_TRUE(ui->prompterVisible());
    EXPECT_EQ(run(QStringLiteral("setPrompterVisible"), QStringLiteral("true")).message,
        QStringLiteral("setPrompterVisible braucht true/false."));
    int toggles = 0;
    AppModel::ActionOverrides overrides;
    // The override just counts calls, so the tracking setting itself stays off throughout.
    overrides[ControlAction::toggleSpeech] = [&] { ++toggles; };
    model->setActionOverrides(overrides);
    // Tracking is already off, so asking for "off" must not toggle it. The command sets a state,
    // and calls the toggle only when the requested state differs.
    run(QStringLiteral("setSpeechTracking"), false);
    EXPECT_EQ(toggles, 0);
    run(QStringLiteral("setSpeechTracking"), true);
    EXPECT_EQ(toggles, 1);
    run(QStringLiteral("setHeadingsVisible"), false);
    EXPECT_FALSE(model->settings().showChapterHeadings);
}

TEST_F(ControlCommandsTest, PerformAndSelect)
{
    int performed = 0;
    AppModel::ActionOverrides overrides;
    overrides[ControlAction::toggleRingLight] = [&] { ++performed; };
    model->setActionOverrides(overrides);
    EXPECT_TRUE(run(QStringLiteral("perform"), QStringLiteral("toggleRingLight")).code.isEmpty());
    EXPECT_EQ(performed, 1);
    // Action names are case-sensitive, and the refusal lists the allowed ones so that a client can
    // correct itself.
    const CommandError unknown = run(QStringLiteral("perform"), QStringLiteral("ToggleRingLight"));
    EXPECT_EQ(unknown.code, QStringLiteral("unknown_action"));
    EXPECT_TRUE(unknown.message.startsWith(QStringLiteral("Unbekannte Aktion. Erlaubt: togglePlayback, stop, ")));
    EXPECT_TRUE(unknown.message.endsWith(QStringLiteral("lineForward, toggleRingLight")));

    model->add(QStringLiteral("Zweites"), QStringLiteral("Text"));
    const QUuid second = model->library().scripts.last().id;
    // Adding a script may change the selection, so the first one is chosen explicitly and
    // selecting the second is a real change.
    model->select(model->library().scripts.first().id);
    EXPECT_TRUE(run(QStringLiteral("selectScript"), second.toString(QUuid::WithoutBraces)).code.isEmpty());
    EXPECT_EQ(model->library().selectedID, second);
    EXPECT_EQ(run(QStringLiteral("selectScript"), QUuid::createUuid().toString()).message,
        QStringLiteral("Skript-ID unbekannt."));
    // A value of the wrong type gets the same code as an ID that matches no script.
    EXPECT_EQ(run(QStringLiteral("selectScript"), 5).code, QStringLiteral("unknown_script"));
}

TEST_F(ControlCommandsTest, ChapterIndexes)
{
    model->updateText(QStringLiteral("## Eins\nText\n## Zwei\nMehr\n## Drei\nEnde"));
    const int count = int(model->document().chapters.size());
    // The test indexes chapters[1] below, so it has to stop here if the text was split
    // differently.
    ASSERT_GE(count, 3);
    const auto navigation = model->navigationID();
    // Fractions are cut toward zero: 1.9 selects chapter 1, and -0.5 below still selects chapter 0
    // where rounding down would give -1.
    EXPECT_TRUE(run(QStringLiteral("setChapter"), 1.9).code.isEmpty());
    EXPECT_NE(model->navigationID(), navigation);
    EXPECT_EQ(model->requestedChapterStart(), model->document().chapters[1].start);
    EXPECT_TRUE(run(QStringLiteral("setChapter"), -0.5).code.isEmpty());
    EXPECT_EQ(model->requestedChapterStart(), model->document().chapters[0].start);
    // `count` is one past the last index. 1e300 doesn't fit into an int, and C++ leaves such a
    // conversion undefined, so the range has to be checked on the double first.
    for (const QJsonValue& outside : { QJsonValue(count), QJsonValue(1e300), QJsonValue(-1) })
        EXPECT_EQ(run(QStringLiteral("setChapter"), outside).message, QStringLiteral("Kapitelindex außerhalb."));
}

TEST_F(ControlCommandsTest, RingLightAndRecordingMode)
{
    // Each field is limited on its own: size 9 becomes 3 and brightness 0 becomes 0.2. The width
    // is given as a word, and "wide" stands for 120.
    EXPECT_TRUE(run(QStringLiteral("setRingLight"),
        QJsonDocument::fromJson(R"({"on":true,"size":9,"width":"wide","brightness":0,"round":false})").object())
                    .code.isEmpty());
    EXPECT_TRUE(ui->ringLight());
    EXPECT_EQ(ui->ringLightSize(), 3);
    EXPECT_EQ(ui->ringLightWidth(), 120);
    EXPECT_EQ(ui->ringLightBrightness(), 0.2);
    EXPECT_FALSE(ui->ringLightRound());
    EXPECT_EQ(run(QStringLiteral("setRingLight"), 1).message, QStringLiteral("setRingLight braucht ein Objekt."));
    // The adjustment starts from the 3 set above; 3 - 10 is below the range and stops at 0.2.
    run(QStringLiteral("adjustRingLightSize"), -10);
    EXPECT_EQ(ui->ringLightSize(), 0.2);

    EXPECT_EQ(run(QStringLiteral("setRecordingMode"), QStringLiteral("Video")).message,
        QStringLiteral("setRecordingMode: video oder audio."));
    EXPECT_TRUE(run(QStringLiteral("setRecordingMode"), QStringLiteral("audio")).code.isEmpty());
    EXPECT_EQ(defaults.value(QStringLiteral("recordingMode")).toString(), QStringLiteral("audio"));
    // The mode can't change while the camera is preparing a recording. This has to come after the
    // successful switch to audio above, which would be refused as well.
    camera.beginPreparing();
    EXPECT_EQ(run(QStringLiteral("setRecordingMode"), QStringLiteral("video")).code, QStringLiteral("busy"));
    EXPECT_EQ(run(QStringLiteral("nope")).message, QStringLiteral("Unbekanntes Kommando nope."));
}

TEST_F(ControlCommandsTest, SetUIStopsAtTheFirstFailingKey)
{
    // The keys apply in the server's own order, not the object's: QJsonObject sorts its keys,
    // which would put "editing" first, yet it is never reached. What was applied before the
    // failure, here "scripts", is not rolled back.
    const CommandError error = setUI(R"({"scripts":false,"studioEdge":"middle","editing":true})");
    EXPECT_EQ(error.code, QStringLiteral("invalid_value"));
    EXPECT_EQ(error.message, QStringLiteral("studioEdge: bottom, top, left oder right."));
    EXPECT_FALSE(model->settings().leftPanelVisible);
    EXPECT_FALSE(ui->editing());
    EXPECT_TRUE(setUI("{}").code.isEmpty());
    const double darkness = model->settings().darkness;
    // A number given as text is ignored for this key without an error, unlike setFontSize, which
    // converts it.
    EXPECT_TRUE(setUI(R"({"darkness":"0.1"})").code.isEmpty());
    EXPECT_EQ(model->settings().darkness, darkness);
    EXPECT_EQ(setUI(R"({"inspectorTab":"text"})").message, QStringLiteral("inspectorTab: Text, Sprache oder Notch."));
    EXPECT_EQ(setUI(R"({"highlightMode":"all"})").message,
        QStringLiteral("highlightMode: currentLine, currentWord, readProgress, both, off"));
    // "settingsTab" takes any text as it is, while the inspector tab and the highlight mode accept
    // only their exact names.
    EXPECT_TRUE(setUI(R"({"inspectorTab":"Notch","settingsTab":"egal","mirrorText":true,"highlightMode":"off"})")
                    .code.isEmpty());
    EXPECT_EQ(ui->inspectorTab(), InspectorTab::notch);
    EXPECT_EQ(ui->settingsTab(), QStringLiteral("egal"));
    EXPECT_TRUE(model->settings().mirrorText);
    EXPECT_EQ(model->settings().highlightMode, HighlightMode::off);
}

TEST_F(ControlCommandsTest, BackgroundTakesSixHexDigits)
{
    for (const char* accepted :
        { R"({"background":"#FF7f00"})", R"({"background":"ff7f00"})", R"({"background":"##ff7f00#"})" }) {
        // Resetting red before each round shows that this round's command set the colour, since
        // all three spellings give the same one.
        model->updateSettings([](PrompterSettings& s) { s.layout.backgroundRed = 0; });
        EXPECT_TRUE(setUI(accepted).code.isEmpty()) << accepted;
        EXPECT_EQ(model->settings().layout.backgroundRed, 1.0);
        // 7f is 127, and each channel is stored as a fraction of 255.
        EXPECT_EQ(model->settings().layout.backgroundGreen, 127.0 / 255.0);
        EXPECT_EQ(model->settings().layout.backgroundBlue, 0.0);
    }
    // The signed and the space-led values are six characters long, so a length check alone would
    // let them through; each character has to be a hex digit. "#fff" has too few digits and
    // "fffffff" one too many.
    for (const char* refused : { R"({"background":"#fff"})", R"({"background":"+fffff"})", R"({"background":" fffff"})",
             R"({"background":"-00001"})", R"({"background":"fffffff"})" })
        EXPECT_EQ(setUI(refused).message, QStringLiteral("background: #rrggbb")) << refused;
}

TEST_F(ControlCommandsTest, CameraChoice)
{
    camera.updateDevices({ { QStringLiteral("a"), QStringLiteral("Eingebaute Kamera") },
        { QStringLiteral("b"), QStringLiteral("USB Cam") } });
    camera.updateSelectedID(QStringLiteral("a"));
    EXPECT_TRUE(setUI(R"({"cameraDevice":"usb"})").code.isEmpty());
    // "usb" finds "USB Cam", so case is ignored and part of the name is enough. The list is
    // refreshed before the choice, so a camera plugged in since the last look can be found.
    EXPECT_EQ(camera.calls, (QStringList { QStringLiteral("refresh"), QStringLiteral("select:b") }));
    const CommandError missing = setUI(R"({"cameraDevice":"Logi"})");
    EXPECT_EQ(missing.code, QStringLiteral("unknown_camera"));
    EXPECT_EQ(missing.message, QStringLiteral("Keine Kamera „Logi“. Vorhanden: Eingebaute Kamera | USB Cam"));
    // Forget the earlier calls, so that the next checks see only what the "camera" key causes.
    camera.calls.clear();
    EXPECT_TRUE(setUI(R"({"camera":false})").code.isEmpty());
    // The camera is already off, so nothing is sent to it.
    EXPECT_TRUE(camera.calls.isEmpty());
    EXPECT_TRUE(setUI(R"({"camera":true})").code.isEmpty());
    EXPECT_EQ(camera.calls, QStringList { QStringLiteral("enable") });
}

TEST_F(ControlCommandsTest, NotificationsAndTour)
{
    QList<QVariantList> posted;
    const auto connection = QObject::connect(&NotificationCenter::shared(), &NotificationCenter::postedWithUserInfo,
        [&posted](const QString& name, const QVariant& object, const QVariantMap& info) {
            posted.append({ name, object, info });
        });
    // Three keys give only two notifications, because "onboarding": false posts nothing.
    EXPECT_TRUE(setUI(R"({"onboarding":false,"onboardingCard":3,"popover":"microphone"})").code.isEmpty());
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted[0][0].toString(), QStringLiteral("design.hollend.mirovane.onboardingCard"));
    EXPECT_EQ(posted[0][2].toMap().value(QStringLiteral("index")).toLongLong(), 3);
    EXPECT_EQ(posted[1][0].toString(), QStringLiteral("miroVaneOpenPopover"));
    EXPECT_EQ(posted[1][1].toString(), QStringLiteral("microphone"));
    EXPECT_TRUE(setUI(R"({"onboarding":true})").code.isEmpty());
    EXPECT_EQ(posted.last()[0].toString(), QStringLiteral("design.hollend.mirovane.openOnboarding"));
    // The notification center is shared and outlives the test, while the lambda refers to the
    // local list, so the connection has to end here.
    QObject::disconnect(connection);

    FakeTour tour;
    // Change a copy of the current objects and hand it back, so that the server keeps the others
    // it already had.
    ControlServer::Objects objects = server->objects();
    objects.tour = &tour;
    server->setObjects(objects);
    setUI(R"({"tourStep":40})");
    // 40 is past the end and is limited to the last of the 11 steps, index 10.
    EXPECT_EQ(tour.step, 10);
    setUI(R"({"tourStep":2.5})");
    // A fraction isn't a step index: the command ignores it and the tour stays at 10.
    EXPECT_EQ(tour.step, 10);
    setUI(R"({"tourStep":-1})");
    // A negative step stops the tour, which leaves the optional empty.
    EXPECT_FALSE(tour.step);
}

TEST_F(ControlCommandsTest, SpeechDemoWords)
{
    model->updateText(QStringLiteral("## Titel\nEins zwei drei"));
    // The demo marks words as if they had been spoken, so it is refused while speech tracking is
    // off.
    EXPECT_EQ(setUI(R"({"speechDemoWords":1})").code, QStringLiteral("invalid_state"));
    model->updateSettings([](PrompterSettings& s) { s.speechTracking = true; });
    // The heading's word isn't counted, which leaves three. The number counts from 1, so 2 marks
    // the second word, "zwei".
    EXPECT_EQ(setUI(R"({"speechDemoWords":0})").message, QStringLiteral("speechDemoWords: 1 bis 3."));
    EXPECT_TRUE(setUI(R"({"speechDemoWords":2})").code.isEmpty());
    ASSERT_TRUE(model->speechRange());
    EXPECT_EQ(model->document().text.mid(model->speechRange()->location, model->speechRange()->length),
        QStringLiteral("zwei"));
}

TEST_F(ControlCommandsTest, StageImageReadsOnlyRegularFiles)
{
    const QString folder = makeTempDir();
    const QString picture = folder + QStringLiteral("/bild.png");
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    EXPECT_TRUE(setUI(("{\"stageImage\":\"" + picture.toUtf8() + "\"}").constData()).code.isEmpty());
    EXPECT_EQ(ui->stageImage().size(), QSize(4, 3));
    EXPECT_TRUE(setUI(R"({"stageImage":""})").code.isEmpty());
    EXPECT_TRUE(ui->stageImage().isNull());

    const QString fifo = folder + QStringLiteral("/pipe");
    // Opening a pipe for reading normally blocks until somebody writes to it, which would hang the
    // server. The file type therefore has to be checked before the file is opened.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : { fifo, folder, folder + QStringLiteral("/missing.png") }) {
        const CommandError error = setUI(("{\"stageImage\":\"" + path.toUtf8() + "\"}").constData());
        EXPECT_EQ(error.message, QStringLiteral("stageImage: Bild nicht lesbar: ") + path);
    }
}

TEST_F(ControlCommandsTest, ScreenshotNeedsAPath)
{
    // An object is accepted only with a path; naming a window alone isn't enough.
    for (const QJsonValue& value : { QJsonValue(), QJsonValue(QString()),
             QJsonValue(QJsonObject { { QStringLiteral("window"), QStringLiteral("main") } }) })
        EXPECT_EQ(run(QStringLiteral("screenshot"), value).message,
            QStringLiteral("screenshot braucht path (oder ein Objekt mit path, window, delay)."));
    EXPECT_EQ(run(QStringLiteral("screenshot")).code, QStringLiteral("invalid_value"));
}

TEST_F(ControlCommandsTest, SettingsOpenThroughTheirMenuItemAndClose)
{
    QWidget main;
    main.setWindowTitle(QStringLiteral("Mirovane"));
    QWidget settings;
    settings.setWindowTitle(QStringLiteral("Mirovane Einstellungen"));
    auto* item = new QAction(QStringLiteral("Einstellungen …"), &main);
    item->setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
    // Only this connection shows the settings window, so its visibility proves that the menu item
    // was triggered. With `settings` as the context object, the connection also ends when that
    // window is destroyed.
    QObject::connect(item, &QAction::triggered, &settings, [&settings] { settings.show(); });
    main.show();
    EXPECT_TRUE(setUI(R"({"settings":true})").code.isEmpty());
    EXPECT_TRUE(settings.isVisible());
    EXPECT_TRUE(setUI(R"({"settings":false})").code.isEmpty());
    EXPECT_FALSE(settings.isVisible());
}

TEST_F(ControlCommandsTest, WindowSizeNeedsBothSides)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Mirovane"));
    window.setMinimumSize(300, 200);
    window.resize(500, 400);
    window.show();
    auto wrapped = std::make_shared<platform::WidgetWindow>(&window);
    model->setMainWindow(wrapped);
    const QSize before = window.frameGeometry().size();
    // One side alone is accepted without an error but leaves the size as it was.
    EXPECT_TRUE(setUI(R"({"windowWidth":700})").code.isEmpty());
    EXPECT_EQ(window.frameGeometry().size(), before);
    EXPECT_TRUE(setUI(R"({"windowWidth":700,"windowHeight":600,"screen":"primary"})").code.isEmpty());
    // The requested size is that of the whole frame, decoration included, so frameGeometry() is
    // compared rather than size().
    EXPECT_EQ(window.frameGeometry().size(), QSize(700, 600));
    // The wrapper points to a window on this test's stack, so the model has to let go of it before
    // the window is destroyed.
    model->setMainWindow({});
}

// No window grows past the largest screen's free area, nor shrinks below its minimum size.
TEST_F(ControlCommandsTest, WindowSizeStaysWithinTheLargestScreen)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Mirovane"));
    window.setMinimumSize(300, 200);
    window.resize(500, 400);
    window.show();
    auto wrapped = std::make_shared<platform::WidgetWindow>(&window);
    model->setMainWindow(wrapped);
    QSize largest;
    for (const QScreen* screen : QGuiApplication::screens())
        largest = largest.expandedTo(screen->availableGeometry().size());
    // Without a usable screen area the expected sizes below would mean nothing.
    ASSERT_FALSE(largest.isEmpty());
    const struct {
        const char* json;
        int width;
        int height;
    } cases[] = {
        { R"({"windowWidth":16384,"windowHeight":16384})", largest.width(), largest.height() },
        { R"({"windowWidth":10,"windowHeight":1e9})", 300, largest.height() },
        { R"({"windowWidth":1e300,"windowHeight":-5})", largest.width(), 200 },
    };
    // Each case starts from the size the previous one left. The extreme values also check that a
    // number far beyond the int range, such as 1e300, is limited before it is converted.
    for (const auto& c : cases) {
        EXPECT_TRUE(setUI(c.json).code.isEmpty()) << c.json;
        const QSize decoration = window.frameGeometry().size() - window.size();
        // The minimum size applies to the window's inside, while the command sets the frame. With
        // a decoration adding 10 by 30, the smallest possible frame is 310 by 230, not 300 by 200,
        // so the expected size is raised to that where needed.
        EXPECT_EQ(window.frameGeometry().size(), QSize(c.width, c.height).expandedTo(QSize(300, 200) + decoration))
            << c.json;
    }
    model->setMainWindow({});
}
