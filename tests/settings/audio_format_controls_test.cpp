/*
 * Checks the audio format settings in two layers. The AudioFormatValues tests call static
 * functions that turn rates, depths and device capabilities into labels, rows and choice strings,
 * with no widget involved. The AudioFormat tests build the widget on the fixture's camera and
 * audio recorder, pick rows and compare the controllers, then change the controllers and compare
 * the pickers. Device capabilities come from a lookup that notes each microphone ID it is asked
 * for in queries.
 */
#include "settings/audio_format_controls.h"
#include "settings/panel_fixture.h"
#include "capture/wav_writer.h"

#include <QLabel>
#include <clocale>

namespace mirovane::test {
namespace {

using Capabilities = AudioDeviceInfo::Capabilities;

// Gives the widget tests a suite name of their own, since GoogleTest does not let TEST and TEST_F
// share one.
class AudioFormat : public PanelFixture { };

TEST(AudioFormatValues, RateLabelUsesACommaWhateverTheCLocale)
{
    // A rate missing from a known device's list is marked as converted: 192000 is not in { 48000
    // }, so it reads "192 kHz · umgerechnet". Without capabilities nothing is known, and no rate
    // is marked.
    const Capabilities only48 { QStringLiteral("Mic"), { 48000 }, 24 };
    struct Case {
        int rate;
        std::optional<Capabilities> capabilities;
        const char* label;
    };
    const Case cases[] = {
        { 48000, std::nullopt, "48 kHz" },
        { 44100, std::nullopt, "44,1 kHz" },
        { 88200, std::nullopt, "88,2 kHz" },
        { 176400, std::nullopt, "176,4 kHz" },
        { 192000, only48, "192 kHz · umgerechnet" },
        { 44100, only48, "44,1 kHz · umgerechnet" },
        { 48000, only48, "48 kHz" },
    };
    // A C locale with a decimal comma must not change the text.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name was copied into a string first because this call may overwrite the buffer the
    // earlier one returned. If the system lacks this locale, the call changes nothing and the loop
    // runs under the previous one.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const Case& c : cases)
        EXPECT_EQ(AudioFormatControls::rateLabel(c.rate, c.capabilities), QString::fromUtf8(c.label)) << c.rate;
    // The locale belongs to the whole process, so later tests would inherit the change.
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(AudioFormatValues, RatesKeepARowForTheStoredRate)
{
    struct Case {
        std::optional<Capabilities> capabilities;
        int stored;
        QList<int> rates;
    };
    // 44100 and 48000 have a row in every case here, even for a device that lists 48000 alone or
    // no rate at all. The stored rate is put in its sorted place, so 8000 comes first and 96000
    // last, and it is not doubled when already present.
    const Case cases[] = {
        { std::nullopt, 48000, { 44100, 48000 } },
        { std::nullopt, 96000, { 44100, 48000, 96000 } },
        { std::nullopt, 8000, { 8000, 44100, 48000 } },
        { Capabilities { QStringLiteral("A"), { 48000 }, 0 }, 44100, { 44100, 48000 } },
        { Capabilities { QStringLiteral("B"), { 44100, 48000, 96000 }, 24 }, 96000, { 44100, 48000, 96000 } },
        { Capabilities { QStringLiteral("C"), {}, 0 }, 48000, { 44100, 48000 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AudioFormatControls::rates(c.capabilities, c.stored), c.rates) << c.stored;
}

TEST(AudioFormatValues, AudioOnlyChoiceRoundTripsAndABadRestIsSixteen)
{
    FakeAudioOnlyRecorder audio;
    for (const char* choice : { "wav16", "wav24", "wav32", "mp3" }) {
        AudioFormatControls::setAudioOnlyChoice(audio, QString::fromLatin1(choice));
        EXPECT_EQ(AudioFormatControls::audioOnlyChoice(audio.format(), audio.bitDepth()), choice);
    }
    struct Case {
        const char* choice;
        int depth;
    };
    // What follows the first three characters must be a plain number, or the depth becomes 16.
    // "abc8" gives 8, so the prefix itself is not checked, while "wav+24" and "wav 24" fail on the
    // sign and the space.
    const Case cases[] = { { "wav", 16 }, { "wavX", 16 }, { "wav+24", 16 }, { "wav 24", 16 }, { "abc8", 8 },
        { "wav24.0", 16 }, { "", 16 } };
    for (const Case& c : cases) {
        // Starts from 32, which no case expects, so a depth that was simply left alone would show.
        audio.setBitDepth(32);
        AudioFormatControls::setAudioOnlyChoice(audio, QString::fromLatin1(c.choice));
        EXPECT_EQ(audio.format(), "wav") << c.choice;
        EXPECT_EQ(audio.bitDepth(), c.depth) << c.choice;
    }
    // mp3 keeps the depth; a depth no row has reads a choice no row has.
    audio.setBitDepth(24);
    AudioFormatControls::setAudioOnlyChoice(audio, QStringLiteral("mp3"));
    EXPECT_EQ(audio.bitDepth(), 24);
    // The depth is appended as it is, without being rounded to a known one.
    EXPECT_EQ(AudioFormatControls::audioOnlyChoice(QStringLiteral("wav"), 20), "wav20");
}

TEST(AudioFormatValues, DeviceLine)
{
    // The last value is the bit depth. With 0, as for the headset below, the line ends after the
    // rates.
    EXPECT_EQ(AudioFormatControls::deviceLine({ QStringLiteral("USB Mic"), { 44100, 48000 }, 24 }),
        QStringLiteral("USB Mic: 44,1 kHz, 48 kHz · 24 Bit"));
    EXPECT_EQ(AudioFormatControls::deviceLine({ QStringLiteral("Headset"), { 48000 }, 0 }),
        QStringLiteral("Headset: 48 kHz"));
}

TEST_F(AudioFormat, PickersFollowTheControllersAndWriteOnlyWhenPicked)
{
    camera.setAudioFormat(QStringLiteral("aac"));
    camera.setAudioBitrate(128);
    // The two flags ask for the video part and the audio-only part.
    AudioFormatControls controls(&camera, &audio, QStringLiteral("usb"), true, true, devices());
    EXPECT_TRUE(queries.isEmpty()); // asked on first showing
    controls.show();
    EXPECT_EQ(queries, QStringList { "usb" });
    EXPECT_EQ(controls.deviceText()->text(), QStringLiteral("USB Mic: 44,1 kHz, 48 kHz · 24 Bit"));
    EXPECT_TRUE(controls.aacBitrateRow()->isVisibleTo(&controls));

    choose(controls.videoFormatPicker(), QStringLiteral("pcm24"));
    EXPECT_EQ(camera.audioFormat(), "pcm24");
    // isVisibleTo reports whether the row would show inside the controls, whatever the state of
    // the window around them.
    EXPECT_FALSE(controls.aacBitrateRow()->isVisibleTo(&controls));
    choose(controls.videoFormatPicker(), QStringLiteral("aac"));
    EXPECT_TRUE(controls.aacBitrateRow()->isVisibleTo(&controls));
    // The bitrate set at the start survives the change to PCM and back.
    EXPECT_EQ(controls.aacBitratePicker()->currentText(), "128 kbit/s");

    choose(controls.audioOnlyPicker(), QStringLiteral("mp3"));
    EXPECT_TRUE(controls.mp3BitrateRow()->isVisibleTo(&controls));
    choose(controls.audioOnlyPicker(), QStringLiteral("wav24"));
    EXPECT_EQ(audio.format(), "wav");
    EXPECT_EQ(audio.bitDepth(), 24);
    EXPECT_FALSE(controls.mp3BitrateRow()->isVisibleTo(&controls));
    choose(controls.audioOnlyPicker(), QStringLiteral("mp3"));
    // The 24 comes from the WAV row picked before; going to MP3 leaves it alone.
    EXPECT_EQ(audio.bitDepth(), 24);
    choose(controls.mp3BitratePicker(), 320);
    EXPECT_EQ(audio.bitrate(), 320);

    choose(controls.channelPicker(), 2);
    EXPECT_EQ(camera.audioChannels(), 2);
    choose(controls.ratePicker(), 44100);
    EXPECT_EQ(camera.audioSampleRate(), 44100);

    // A depth no row has: no selection, and nothing written back.
    audio.setFormat(QStringLiteral("wav"));
    audio.setBitDepth(20);
    // The depth 20 gives the choice "wav20", which matches no row.
    EXPECT_EQ(controls.audioOnlyPicker()->currentIndex(), -1);
    EXPECT_EQ(audio.bitDepth(), 20);
    // The rate picked above has also reached the stored settings.
    EXPECT_EQ(defaults.value(QStringLiteral("audioSampleRate")).toInt(), 44100);
}

// Movies take 32-bit sound as integers (the muxer has no float); only WAV files hold float.
TEST_F(AudioFormat, FormatRowsNameTheSamplesTheFileHolds)
{
    camera.setAudioFormat(QStringLiteral("pcm32"));
    audio.setFormat(QStringLiteral("wav"));
    audio.setBitDepth(32);
    AudioFormatControls controls(&camera, &audio, {}, true, true, devices());
    // rows() adds the tick to the selected row, so one comparison covers both the texts and the
    // selection.
    EXPECT_EQ(rows(controls.videoFormatPicker()),
        (QStringList { "AAC · komprimiert", "PCM · 16 Bit", "PCM · 24 Bit", "PCM · 32 Bit Ganzzahl ✓" }));
    EXPECT_EQ(rows(controls.audioOnlyPicker()),
        (QStringList { "WAV · 16 Bit", "WAV · 24 Bit", "WAV · 32 Bit Float ✓", "MP3 · komprimiert" }));
    EXPECT_EQ(camera.audioFormat(), "pcm32") << "the stored value stays";
    // Ties the word "Float" in the WAV row to what the writer puts in the file; changing one
    // without the other fails here.
    EXPECT_EQ(WavWriter::encodingFor(32), WavWriter::Encoding::float32);
}

TEST_F(AudioFormat, AMicrophoneWithOneRateMarksTheStoredOneAsConverted)
{
    camera.setAudioSampleRate(44100);
    AudioFormatControls controls(&camera, &audio, QStringLiteral("only48"), true, true, devices());
    controls.show();
    // The device offers 48000 alone. The stored 44100 keeps its row and its selection and is
    // marked, not replaced.
    EXPECT_EQ(rows(controls.ratePicker()), (QStringList { "44,1 kHz · umgerechnet ✓", "48 kHz" }));
    EXPECT_EQ(controls.deviceText()->text(), QStringLiteral("Headset: 48 kHz"));

    // Each change of the microphone asks again; an unknown one hides the line and marks nothing.
    camera.setAudioSampleRate(96000);
    controls.setMicrophoneID(QStringLiteral("gone"));
    EXPECT_EQ(queries, (QStringList { "only48", "gone" }));
    EXPECT_FALSE(controls.deviceText()->isVisibleTo(&controls));
    // With the capabilities gone the mark goes too, while 96 kHz has a row because it is the
    // stored rate.
    EXPECT_EQ(rows(controls.ratePicker()), (QStringList { "44,1 kHz", "48 kHz", "96 kHz ✓" }));
    // Setting the same ID again starts no new query, so the count stays at two.
    controls.setMicrophoneID(QStringLiteral("gone"));
    EXPECT_EQ(queries.size(), 2);
}

TEST_F(AudioFormat, OnlyTheRequestedPartsAreBuilt)
{
    // A part that was not asked for has null pickers, so callers must check before using them.
    // Rate and channels are there without the video part as well.
    AudioFormatControls audioOnly(&camera, &audio, {}, false, true, devices());
    EXPECT_EQ(audioOnly.videoFormatPicker(), nullptr);
    EXPECT_EQ(audioOnly.aacBitratePicker(), nullptr);
    EXPECT_NE(audioOnly.audioOnlyPicker(), nullptr);
    EXPECT_NE(audioOnly.ratePicker(), nullptr);
    EXPECT_NE(audioOnly.channelPicker(), nullptr);
    AudioFormatControls videoOnly(&camera, &audio, {}, true, false, devices());
    EXPECT_NE(videoOnly.videoFormatPicker(), nullptr);
    EXPECT_EQ(videoOnly.audioOnlyPicker(), nullptr);
}

} // namespace
} // namespace mirovane::test
