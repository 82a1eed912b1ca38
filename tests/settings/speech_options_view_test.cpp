/*
 * Exercises the speech options panel over the fixture's model and voice. The first tests pin the
 * plain functions for the lead text, its rounding, the transcript tail and the language warning.
 * The panel tests then write settings through the fixture and look at the widgets, or use the
 * widgets and read model.settings(). A rule that runs through them is that showing a stored value
 * neither corrects it nor sets anything off; changes come from the user's own action.
 */
#include "settings/panel_fixture.h"
#include "settings/speech_options_view.h"
#include "shell/glass/help_hint.h"
#include "shell/glass/setting_slider.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSlider>
#include <limits>

namespace mirovane::test {
namespace {

class SpeechPanel : public PanelFixture { };

// As typing does: the text changes, then the edit is reported.
void type(QLineEdit* field, const QString& text)
{
    // setText() emits textChanged but not textEdited, which QLineEdit keeps for input by the user,
    // so the second signal has to be sent by hand.
    field->setText(text);
    Q_EMIT field->textEdited(text);
}

TEST(SpeechValues, LeadTextAndRounding)
{
    // Positive numbers mean earlier and negative ones later, with the sign dropped from the text.
    // The plural stays even for one word.
    const std::pair<int, const char*> texts[] = { { 0, "Neutral" }, { -3, "3 Wörter später" }, { 8, "8 Wörter früher" },
        { 2, "2 Wörter früher" }, { -1, "1 Wörter später" } };
    for (const auto& [lead, text] : texts)
        EXPECT_EQ(SpeechOptionsView::leadText(lead), QString::fromUtf8(text)) << lead;
    // Halves round away from zero, so 2.5 gives 3 and -0.5 gives -1. The result is held between -8
    // and 8: 8.6 would round to 9 and becomes 8. NaN gives 0.
    const std::pair<double, int> rounded[] = { { 2.5, 3 }, { -2.5, -3 }, { 2.4, 2 }, { -0.5, -1 }, { 0.49, 0 },
        { 8.6, 8 }, { -12, -8 }, { std::numeric_limits<double>::quiet_NaN(), 0 } };
    for (const auto& [value, words] : rounded)
        EXPECT_EQ(SpeechOptionsView::leadWords(value), words) << value;
}

TEST(SpeechValues, TheTranscriptTailCountsGraphemes)
{
    // 250 letters go in and the last 100 come out, which is exactly the run of b.
    const QString plain = QString(150, QLatin1Char('a')) + QString(100, QLatin1Char('b'));
    EXPECT_EQ(SpeechOptionsView::transcriptTail(plain), QString(100, QLatin1Char('b')));
    EXPECT_EQ(SpeechOptionsView::transcriptTail(QStringLiteral("kurz")), QStringLiteral("kurz"));
    EXPECT_EQ(SpeechOptionsView::transcriptTail(QString()), QString());

    // A character outside the basic plane is two UTF-16 units; it is never cut in half.
    const QString face = QString::fromUtf8("😀");
    ASSERT_EQ(face.size(), 2);
    QString faces;
    for (int i = 0; i < 101; ++i)
        faces += face;
    // 101 faces are 202 UTF-16 units. Keeping 100 characters drops the first face, which is two
    // units, and leaves 200; counting units instead would have left just 50 faces.
    EXPECT_EQ(SpeechOptionsView::transcriptTail(faces), faces.mid(2));
    EXPECT_EQ(SpeechOptionsView::transcriptTail(faces).size(), 200);
    // A letter with a combining mark counts once.
    const QString accented = QStringLiteral("e\u0301");
    QString marks;
    for (int i = 0; i < 120; ++i)
        marks += accented;
    // 120 accented letters are 240 units. The last 100 of them make 200 units, so no mark is
    // parted from its letter.
    EXPECT_EQ(SpeechOptionsView::transcriptTail(marks).size(), 200);
    // The second argument replaces the usual length of 100: one character is kept, though it takes
    // two units.
    EXPECT_EQ(SpeechOptionsView::transcriptTail(QStringLiteral("x") + faces, 1), face);
}

TEST(SpeechValues, TheEnglishOnlyWarning)
{
    struct Case {
        const char* languages;
        const char* locale;
        bool warning;
    };
    // The warning needs both a model listed as "en" alone and a locale that is not English. As
    // soon as the list names more, as in "de/en", it stays away.
    const Case cases[] = { { "en", "de-DE", true }, { "en", "en-US", false }, { "de/en", "de-DE", false },
        { "de/en", "en-US", false }, { "en", "de-AT", true }, { "de/en + 23", "de-DE", false } };
    for (const Case& c : cases)
        EXPECT_EQ(SpeechOptionsView::englishOnlyWarning(c.languages, c.locale), c.warning) << c.languages << c.locale;
}

TEST_F(SpeechPanel, TheTierPickerFollowsTheBackend)
{
    struct Case {
        const char* backend;
        int chunkMs;
        bool tierShown;
        QStringList tiers;
    };
    // The tiers belong to the backend. 1120 is among those of nemotron but not of parakeetEou,
    // whose rows are shown all the same while the stored 1120 stays.
    const Case cases[] = {
        { "apple", 0, false, {} },
        { "nemotron", 1120, true, { "560 ms", "1120 ms ✓", "2240 ms" } },
        { "parakeetEou", 1120, true, { "160 ms", "320 ms", "1280 ms" } },
    };
    SpeechOptionsView panel(model, voice);
    EXPECT_EQ(panel.findChild<QScrollArea*>()->size(), QSize(360, 560));
    for (const Case& c : cases) {
        settings([&c](PrompterSettings& s) {
            s.speechBackend = QString::fromLatin1(c.backend);
            s.speechChunkMs = c.chunkMs;
        });
        EXPECT_EQ(panel.tierRow()->isVisibleTo(&panel), c.tierShown) << c.backend;
        // With the row hidden, the rows of the picker mean nothing and are not compared.
        if (c.tierShown) {
            EXPECT_EQ(rows(panel.tierPicker()), c.tiers) << c.backend;
        }
        EXPECT_EQ(model.settings().speechChunkMs, c.chunkMs); // shown, not corrected
    }
}

TEST_F(SpeechPanel, ChoosingABackendKeepsTheTier)
{
    settings([](PrompterSettings& s) {
        s.speechBackend = QStringLiteral("nemotron");
        s.speechChunkMs = 1120;
    });
    SpeechOptionsView panel(model, voice);
    // Choosing a backend writes the backend alone. parakeetEou offers 160, 320 and 1280, so the
    // kept 1120 matches no row and the picker stands at -1 until the user picks a tier.
    choose(panel.backendPicker(), QStringLiteral("parakeetEou"));
    EXPECT_EQ(model.settings().speechBackend, "parakeetEou");
    EXPECT_EQ(model.settings().speechChunkMs, 1120);
    EXPECT_EQ(panel.tierPicker()->currentIndex(), -1);
    choose(panel.tierPicker(), 320);
    EXPECT_EQ(model.settings().speechChunkMs, 320);
    EXPECT_EQ(panel.backendPicker()->currentText(), QStringLiteral("Parakeet EOU 120M · en"));

    // A backend the catalog does not know: no selection, no tier, note or warning.
    settings([](PrompterSettings& s) { s.speechBackend = QStringLiteral("deepgram"); });
    EXPECT_EQ(panel.backendPicker()->currentIndex(), -1);
    EXPECT_FALSE(panel.tierRow()->isVisibleTo(&panel));
    EXPECT_FALSE(panel.noteText()->isVisibleTo(&panel));
    EXPECT_FALSE(panel.warningText()->isVisibleTo(&panel));
    // Showing an unknown backend must not replace it with a known one, or opening the panel would
    // lose the stored choice.
    EXPECT_EQ(model.settings().speechBackend, "deepgram");
}

TEST_F(SpeechPanel, TheWarningMatrix)
{
    SpeechOptionsView panel(model, voice);
    struct Case {
        const char* backend;
        const char* locale;
        bool warning;
    };
    // The same locale gives different results: nemotronEn warns for de-DE and nemotron does not,
    // so the warning has to be worked out again when either setting changes.
    const Case cases[] = { { "nemotronEn", "de-DE", true }, { "nemotronEn", "en-US", false },
        { "nemotron", "de-DE", false }, { "nemotron", "en-US", false } };
    for (const Case& c : cases) {
        settings([&c](PrompterSettings& s) {
            s.speechBackend = QString::fromLatin1(c.backend);
            s.speechLocale = QString::fromLatin1(c.locale);
        });
        EXPECT_EQ(panel.warningText()->isVisibleTo(&panel), c.warning) << c.backend << " " << c.locale;
    }
    choose(panel.localePicker(), QStringLiteral("de-DE"));
    EXPECT_EQ(model.settings().speechLocale, "de-DE");
    // The loop ended on nemotron, so the hint for local models shows; switching to appleClassic
    // takes it away.
    EXPECT_TRUE(panel.localModelHint()->isVisibleTo(&panel));
    settings([](PrompterSettings& s) { s.speechBackend = QStringLiteral("appleClassic"); });
    EXPECT_FALSE(panel.localModelHint()->isVisibleTo(&panel));
}

TEST_F(SpeechPanel, SlidersAndFieldsWriteTheSettings)
{
    SpeechOptionsView panel(model, voice);
    settings([](PrompterSettings& s) { s.speechLeadWords = -3; });
    EXPECT_EQ(panel.leadLabel()->text(), QStringLiteral("3 Wörter später"));
    EXPECT_EQ(panel.leadSlider()->value(), -3);
    // The slider itself holds whole numbers, so fractions are passed in directly here to reach the
    // rounding: 2.5 is stored as 3 and -2.5 as -3.
    panel.setLeadFromSlider(2.5);
    EXPECT_EQ(model.settings().speechLeadWords, 3);
    panel.setLeadFromSlider(-2.5);
    EXPECT_EQ(model.settings().speechLeadWords, -3);
    panel.leadSlider()->setValue(8);
    EXPECT_EQ(panel.leadLabel()->text(), QStringLiteral("8 Wörter früher"));

    // Going to the slider's own maximum avoids relying on its inner steps; the end of the range is
    // 0.9, shown as 90 %.
    panel.scrollStartSlider()->slider()->setValue(panel.scrollStartSlider()->slider()->maximum());
    EXPECT_DOUBLE_EQ(model.settings().speechScrollStart, 0.9);
    EXPECT_EQ(panel.scrollStartSlider()->valueText(), QStringLiteral("90 %"));
    // This slider counts hundredths of a second, so position 150 is stored as 1.5.
    panel.smoothingSlider()->setValue(150);
    EXPECT_DOUBLE_EQ(model.settings().speechScrollSmoothing, 1.5);
    EXPECT_EQ(panel.smoothingText()->text(), QStringLiteral("1.5 s"));

    // Each edit is written at once, without waiting for Return or for the field to lose focus.
    type(panel.startWordField(), QStringLiteral("los"));
    EXPECT_EQ(model.settings().voiceCommands.startWord, "los");
    type(panel.recordStopField(), QStringLiteral("ende"));
    EXPECT_EQ(model.settings().voiceCommands.recordStop, "ende");
    EXPECT_TRUE(panel.recordStartField()->isEnabled()); // editable whatever the switch says
    panel.recordingWordsSwitch()->click();
    // The click is compared with the default turned round, so the test holds whichever way the
    // default is set.
    EXPECT_EQ(model.settings().voiceCommands.recordingEnabled, !PrompterSettings().voiceCommands.recordingEnabled);
}

TEST_F(SpeechPanel, VoicePacedScrollingStartsTheMonitorOnlyWhenItWasOff)
{
    SpeechOptionsView panel(model, voice);
    ASSERT_FALSE(voice->wantedMonitor());
    // With the monitor off, switching on also asks for the monitor and counts one activation. The
    // third click finds it already wanted, so the count stays at 1.
    panel.voicePacedSwitch()->click();
    EXPECT_TRUE(model.settings().voicePacedScrolling);
    EXPECT_TRUE(voice->wantedMonitor());
    EXPECT_EQ(voice->activations, 1);
    panel.voicePacedSwitch()->click(); // off: the monitor stays as it is
    EXPECT_FALSE(model.settings().voicePacedScrolling);
    EXPECT_TRUE(voice->wantedMonitor());
    panel.voicePacedSwitch()->click(); // on again, the monitor already wanted
    EXPECT_EQ(voice->activations, 1);
    // Showing the stored value calls nothing.
    voice->setWantedMonitor(false);
    // The setting is on after the last click, so it is first written as false to make the second
    // write a real change. The monitor is unwanted at this point, yet a change that comes from the
    // settings must not start it.
    settings([](PrompterSettings& s) { s.voicePacedScrolling = false; });
    settings([](PrompterSettings& s) { s.voicePacedScrolling = true; });
    EXPECT_EQ(voice->activations, 1);
}

TEST_F(SpeechPanel, TheTrackingHintAndTranscriptShowOnlyWhileFollowing)
{
    SpeechOptionsView panel(model, voice);
    EXPECT_EQ(panel.statusText()->text(),
        QStringLiteral("Sprachverfolgung aus · Chip in der Studio-Leiste schaltet sie ein"));
    EXPECT_FALSE(panel.trackingHint()->isVisibleTo(&panel));
    EXPECT_FALSE(panel.transcriptText()->isVisibleTo(&panel));
    settings([](PrompterSettings& s) { s.speechTracking = true; });
    EXPECT_TRUE(panel.trackingHint()->isVisibleTo(&panel));
    // The transcript needs two things, tracking switched on and some text to show; the hint needs
    // just the first.
    EXPECT_FALSE(panel.transcriptText()->isVisibleTo(&panel)); // empty transcript
    EXPECT_EQ(panel.statusText()->text(), voice->status());
}

TEST_F(SpeechPanel, WithoutHelpHintsNoSymbolShows)
{
    // The value is stored before the panel is built, so the hints must read it when they are
    // created and not wait for a change.
    defaults.set(HelpHint::key, false);
    settings([](PrompterSettings& s) {
        s.speechTracking = true;
        s.speechBackend = QStringLiteral("nemotron");
    });
    SpeechOptionsView panel(model, voice);
    panel.show();
    const QList<HelpHint*> hints = panel.findChildren<HelpHint*>();
    // findChildren() also returns hidden widgets, so all hints are counted here. The fixed number
    // keeps the loop below from passing on an empty list and has to be adjusted when the panel
    // gains or loses a hint.
    EXPECT_EQ(hints.size(), 6);
    for (HelpHint* hint : hints)
        EXPECT_FALSE(hint->isVisible());
}

} // namespace
} // namespace mirovane::test
