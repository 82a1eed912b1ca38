/*
 * Builds the speech settings panel and ties each control to one field of the model's settings. An
 * edit is written through updateSettings, and whenever the model reports libraryChanged,
 * showSettings reads all fields back into the controls. While it does so m_showing is set, which
 * stops the sliders and check boxes that report programmatic changes from writing the same values
 * again. The live part, meaning icon, status line and transcript, is refreshed separately by
 * showVoice, both on the voice controller's signals and at the end of showSettings. The voice
 * controller may be null; the settings then remain editable.
 */
#include "settings/speech_options_view.h"

#include "app/app_model.h"
#include "app/mirovane_theme.h"
#include "engines/speech_backend_catalog.h"
#include "platform/icons/symbol_icon.h"
#include "settings/panel_parts.h"
#include "settings/panel_rounding.h"
#include "shell/glass/help_hint.h"
#include "shell/glass/setting_slider.h"
#include "shell/glass/wheel_passing.h"
#include "speech/voice_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSlider>
#include <QStandardItemModel>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <algorithm>

namespace mirovane {

namespace {

using Kind = SpeechBackendCatalog::Kind;

// The smoothing slider counts in hundredths of a second.
constexpr double kSmoothingMin = 0.15;
constexpr double kSmoothingMax = 3.0;
// Converts between seconds and slider steps: 0.15 s is step 15 and 3.0 s is step 300. Reading and
// writing must use the same factor.
constexpr int kSmoothingSteps = 100;

// Gives the heading for one group of recognizers in the picker. A value outside the enumeration
// yields an empty heading.
QString sectionTitle(Kind kind)
{
    switch (kind) {
    case Kind::apple:
        return QStringLiteral("Gerät");
    case Kind::streaming:
        return QStringLiteral("Streaming · lokal");
    case Kind::window:
        return QStringLiteral("Sliding Window · lokal");
    case Kind::batch:
        return QStringLiteral("Block · lokal, experimentell");
    }
    return {};
}

// Puts a caption above the field and makes the new box the field's parent, so callers may pass a
// field created without one. The caption is a separate label, so its text is also set as the
// field's accessible name for screen readers.
QWidget* fieldStack(const QString& caption, QLineEdit* field, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(PanelParts::caption(caption, box, MirovaneTheme::muted()));
    field->setParent(box);
    field->setAccessibleName(caption);
    layout->addWidget(field);
    return box;
}

void showText(QLineEdit* field, const QString& text)
{
    // Keeps the cursor where the user types.
    if (field->text() != text)
        field->setText(text);
}

} // namespace

SpeechOptionsView::SpeechOptionsView(AppModel& model, VoiceController* voice, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_voice(voice)
{
    setObjectName(QStringLiteral("speechOptions"));
    // All controls must exist before the connections and the first showSettings, which use them
    // without null checks.
    build();
    connect(&m_model, &AppModel::libraryChanged, this, &SpeechOptionsView::showSettings);
    if (m_voice) {
        // The three signals are handled alike, since showVoice reads the whole voice state again
        // whichever of them fired.
        for (auto signal :
            { &VoiceController::trackingChanged, &VoiceController::statusChanged, &VoiceController::transcriptChanged })
            connect(m_voice, signal, this, &SpeechOptionsView::showVoice);
    }
    showSettings();
}

void SpeechOptionsView::build()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(14);

    // Status line.
    auto* statusRow = new QWidget(content);
    auto* status = new QHBoxLayout(statusRow);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(8);
    m_statusIcon = new QLabel(statusRow);
    m_status = PanelParts::caption({}, statusRow, MirovaneTheme::muted());
    m_status->setWordWrap(true);
    status->addWidget(m_statusIcon, 0, Qt::AlignVCenter);
    status->addWidget(m_status, 1);
    layout->addWidget(statusRow);

    // Recognizer block.
    auto* recognizer = new QWidget(content);
    auto* block = new QVBoxLayout(recognizer);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(6);
    auto* heading = new QLabel(tr("Erkennung"), recognizer);
    QFont medium = heading->font();
    medium.setPixelSize(12);
    medium.setWeight(QFont::Medium);
    heading->setFont(medium);
    block->addWidget(heading);
    m_backend = PanelParts::picker(recognizer);
    m_backend->setAccessibleName(tr("Erkennung"));
    // One flat model holds headings and recognizers together, so row numbers do not match catalog
    // positions. Code that handles a choice must go by the id stored in the row.
    auto* items = new QStandardItemModel(m_backend);
    for (Kind kind : SpeechBackendCatalog::allKinds()) {
        auto* section = new QStandardItem(sectionTitle(kind));
        // Without flags the heading is neither selectable nor enabled, so it can only be read. It
        // also carries no id.
        section->setFlags(Qt::NoItemFlags);
        QFont bold = m_backend->font();
        bold.setBold(true);
        section->setFont(bold);
        items->appendRow(section);
        for (const SpeechBackendCatalog::Entry& entry : SpeechBackendCatalog::entries(kind)) {
            auto* row = new QStandardItem(entry.title + QStringLiteral(" · ") + entry.languages);
            row->setData(entry.id, Qt::UserRole);
            items->appendRow(row);
        }
    }
    m_backend->setModel(items);
    // The activated signal comes only from a choice by the user, not from a change made in code.
    // That is why the pickers here need no m_showing test.
    connect(m_backend, &QComboBox::activated, this, [this](int index) {
        const QString id = m_backend->itemData(index).toString();
        // A row without an id, such as a heading, must not be stored as the recognizer.
        if (id.isEmpty())
            return;
        // The tier stays: only the studio bar's menu also sets the backend's default tier.
        m_model.updateSettings([id](PrompterSettings& s) { s.speechBackend = id; });
    });
    block->addWidget(m_backend);

    // Groups everything that depends on the chosen recognizer, so showSettings can hide tier, note
    // and warning together when the catalog has no entry for it.
    m_entryBlock = new QWidget(recognizer);
    auto* entry = new QVBoxLayout(m_entryBlock);
    entry->setContentsMargins(0, 0, 0, 0);
    entry->setSpacing(6);
    m_tier = PanelParts::picker();
    m_tier->setToolTip(tr("Latenz gegen Genauigkeit: kleinere Stufe reagiert schneller, größere erkennt besser."));
    connect(m_tier, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        // The item data holds the bare number of milliseconds, put there by showSettings, so the
        // visible text never has to be parsed.
        const int tier = m_tier->itemData(index).toInt();
        m_model.updateSettings([tier](PrompterSettings& s) { s.speechChunkMs = tier; });
    });
    m_tierRow = PanelParts::labelledRow(tr("Stufe"), m_tier, m_entryBlock);
    entry->addWidget(m_tierRow);
    m_note = PanelParts::caption({}, m_entryBlock, MirovaneTheme::muted());
    m_note->setWordWrap(true);
    entry->addWidget(m_note);
    m_warning = PanelParts::caption(
        tr("Dieses Modell kennt nur Englisch, die Sprache steht auf Deutsch."), m_entryBlock, QColor(0xff, 0x95, 0x00));
    m_warning->setWordWrap(true);
    entry->addWidget(m_warning);
    block->addWidget(m_entryBlock);
    layout->addWidget(recognizer);

    // Language.
    m_locale = PanelParts::picker();
    m_locale->addItem(tr("Deutsch"), QStringLiteral("de-DE"));
    m_locale->addItem(tr("English (US)"), QStringLiteral("en-US"));
    connect(m_locale, &QComboBox::activated, this, [this](int index) {
        // The locale code is kept as item data; the displayed name is translated and unsuitable
        // for storing.
        const QString locale = m_locale->itemData(index).toString();
        if (!locale.isEmpty())
            m_model.updateSettings([locale](PrompterSettings& s) { s.speechLocale = locale; });
    });
    layout->addWidget(PanelParts::labelledRow(tr("Sprache"), m_locale, content));

    // Card "Mitlaufen".
    auto* follow = new PanelCard(tr("Mitlaufen"), QStringLiteral("arrow.down.to.line"), content);
    auto* leadRow = new QWidget(follow);
    auto* lead = new QHBoxLayout(leadRow);
    lead->setContentsMargins(0, 0, 0, 0);
    lead->addWidget(PanelParts::caption(tr("Vor-/Nachlauf"), leadRow));
    lead->addStretch(1);
    m_leadText = PanelParts::caption({}, leadRow);
    lead->addWidget(m_leadText);
    follow->body()->addWidget(leadRow);
    m_lead = new QSlider(Qt::Horizontal, follow);
    passWheelUnlessFocused(m_lead);
    // The same limits appear in leadWords and in the clamp in showSettings; all three have to
    // change together.
    m_lead->setRange(-8, 8);
    m_lead->setSingleStep(1);
    m_lead->setPageStep(1);
    m_lead->setAccessibleName(tr("Vor-/Nachlauf in Wörtern"));
    // A slider emits valueChanged for setValue as well. Without the test, showing the settings
    // would write them again and schedule a save.
    connect(m_lead, &QSlider::valueChanged, this, [this](int value) {
        if (!m_showing)
            setLeadFromSlider(value);
    });
    follow->body()->addWidget(m_lead);
    m_scrollStart = new SettingSlider(tr("Scrollbeginn"), 0, 0.9, {}, true, follow);
    connect(m_scrollStart, &SettingSlider::valueChanged, this, [this](double value) {
        m_model.updateSettings([value](PrompterSettings& s) { s.speechScrollStart = value; });
    });
    follow->body()->addWidget(m_scrollStart);
    follow->body()->addWidget(
        new HelpHint(tr("0 %: ab Zeilenanfang · 90 %: kurz vor Zeilenende"), follow), 0, Qt::AlignLeft);
    auto* smoothingRow = new QWidget(follow);
    auto* smoothing = new QHBoxLayout(smoothingRow);
    smoothing->setContentsMargins(0, 0, 0, 0);
    smoothing->addWidget(PanelParts::caption(tr("Glättung"), smoothingRow));
    m_smoothing = new QSlider(Qt::Horizontal, smoothingRow);
    passWheelUnlessFocused(m_smoothing);
    // The slider works in whole steps, so the range becomes 15 to 300.
    m_smoothing->setRange(int(kSmoothingMin * kSmoothingSteps), int(kSmoothingMax * kSmoothingSteps));
    m_smoothing->setAccessibleName(tr("Glättung der Sprachverfolgung"));
    connect(m_smoothing, &QSlider::valueChanged, this, [this](int value) {
        if (m_showing)
            return;
        // Divides by a double to keep the fraction: step 45 becomes 0.45 s, where integer division
        // would give 0.
        const double seconds = value / double(kSmoothingSteps);
        m_model.updateSettings([seconds](PrompterSettings& s) { s.speechScrollSmoothing = seconds; });
    });
    smoothing->addWidget(m_smoothing, 1);
    m_smoothingText = PanelParts::caption({}, smoothingRow);
    smoothing->addWidget(m_smoothingText);
    follow->body()->addWidget(smoothingRow);
    follow->body()->addWidget(new HelpHint(tr("Höhere Glättung zieht langsamer nach. Die Bewegung beginnt innerhalb "
                                              "der Zeile; die Markierung bleibt beim erkannten Wort."),
                                  follow),
        0, Qt::AlignLeft);
    layout->addWidget(follow);

    // Card "Sprechen schiebt".
    auto* paced = new PanelCard(tr("Sprechen schiebt"), QStringLiteral("waveform.path"), content);
    m_voicePaced = new QCheckBox(tr("Lauftext läuft nur, solange du sprichst"), paced);
    // The toggled signal also fires when showSettings sets the box, hence the test. Past it, a
    // refresh could even start the monitor, because setVoicePaced does more than store the value.
    connect(m_voicePaced, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            setVoicePaced(on);
    });
    paced->body()->addWidget(m_voicePaced);
    paced->body()->addWidget(
        new HelpHint(tr("Gilt bei ausgeschalteter Sprachverfolgung: Der Text läuft im eingestellten Tempo, aber nur, "
                        "während das Mikrofon Sprache hört. In Pausen bleibt er stehen. Ohne Spracherkennung, "
                        "funktioniert mit jeder Sprache. Die Schwelle ist die Empfindlichkeit unter „Erkennung "
                        "einrichten“."),
            paced),
        0, Qt::AlignLeft);
    layout->addWidget(paced);

    // Card "Sprachbefehle".
    auto* commands = new PanelCard(tr("Sprachbefehle"), QStringLiteral("text.bubble"), content);
    m_startWord = new QLineEdit;
    m_startWord->setPlaceholderText(tr("Leer = direkt folgen"));
    // textEdited reports typing only, not setText, so the refresh in showSettings cannot loop back
    // through here. Each keystroke is stored as it is, including an empty text.
    connect(m_startWord, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model.updateSettings([text](PrompterSettings& s) { s.voiceCommands.startWord = text; });
    });
    commands->body()->addWidget(fieldStack(tr("Startwort"), m_startWord, commands));
    m_recordingWords = new QCheckBox(tr("Video per Sprache steuern"), commands);
    connect(m_recordingWords, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            m_model.updateSettings([on](PrompterSettings& s) { s.voiceCommands.recordingEnabled = on; });
    });
    commands->body()->addWidget(m_recordingWords);
    m_recordStart = new QLineEdit;
    m_recordStart->setPlaceholderText(tr("Aufnahme starten"));
    connect(m_recordStart, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model.updateSettings([text](PrompterSettings& s) { s.voiceCommands.recordStart = text; });
    });
    commands->body()->addWidget(fieldStack(tr("Aufnahme starten"), m_recordStart, commands));
    m_recordStop = new QLineEdit;
    m_recordStop->setPlaceholderText(tr("Aufnahme stoppen"));
    connect(m_recordStop, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model.updateSettings([text](PrompterSettings& s) { s.voiceCommands.recordStop = text; });
    });
    commands->body()->addWidget(fieldStack(tr("Aufnahme stoppen"), m_recordStop, commands));
    commands->body()->addWidget(
        new HelpHint(tr("Zuhören bleibt bei aktivierter Sprachverfolgung eingeschaltet. Ein leeres Startwort folgt "
                        "sofort. Sprachaufnahmen werden unter Videos/Mirovane gespeichert; die Kamera muss "
                        "eingeschaltet sein."),
            commands),
        0, Qt::AlignLeft);
    layout->addWidget(commands);

    // Card "Erkennung einrichten".
    auto* setup = new PanelCard(tr("Erkennung einrichten"), QStringLiteral("gearshape"), content);
    m_sensitivity = new SettingSlider(tr("Empfindlichkeit"), 0, 1, {}, true, setup);
    connect(m_sensitivity, &SettingSlider::valueChanged, this, [this](double value) {
        m_model.updateSettings([value](PrompterSettings& s) { s.speechSensitivity = value; });
    });
    setup->body()->addWidget(m_sensitivity);
    // Kept as a member because showSettings hides it for the recognizers whose ids it tests.
    m_localHint = PanelParts::holder(
        new HelpHint(tr("Lokale Modelle werden beim ersten Aktivieren aus dem Modellkatalog des Sprach-Toolkits "
                        "geladen und im Ordner „Models“ im Datenordner von Mirovane gespeichert. Ein "
                        "Sprachaktivitätsmodell filtert Sprechpausen heraus.")),
        setup);
    setup->body()->addWidget(m_localHint);
    m_trackingHint = PanelParts::holder(
        new HelpHint(tr("Alles läuft lokal auf diesem Gerät. Bei aktivierter Sprachverfolgung hört Mirovane "
                        "fortlaufend zu; ohne Texttreffer bleibt der Lauftext stehen.")),
        setup);
    setup->body()->addWidget(m_trackingHint);
    m_transcript = PanelParts::caption({}, setup, MirovaneTheme::muted());
    m_transcript->setWordWrap(true);
    // Limits the label to three lines of its font, so a long transcript cannot keep pushing the
    // card's height up while someone is speaking.
    m_transcript->setMaximumHeight(m_transcript->fontMetrics().lineSpacing() * 3);
    setup->body()->addWidget(m_transcript);
    layout->addWidget(setup);
    layout->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(PanelParts::fixedScrollArea(content, 360, 560, this));
}

// The sign selects the word and the number is shown without it: -3 gives "3 Wörter später", 2
// gives "2 Wörter früher" and 0 gives "Neutral", each in its untranslated form.
QString SpeechOptionsView::leadText(int leadWords)
{
    if (leadWords == 0)
        return tr("Neutral");
    const QString side = leadWords < 0 ? tr("später") : tr("früher");
    return QStringLiteral("%1 ").arg(std::abs(leadWords)) + tr("Wörter") + QLatin1Char(' ') + side;
}

int SpeechOptionsView::leadWords(double sliderValue)
{
    // When rounding yields no value the lead falls back to 0. The clamp works on the wide integer
    // before the cast, so a very large input ends at 8 or -8 and cannot overflow the int.
    return int(std::clamp(roundHalfAway(sliderValue).value_or(0), -8LL, 8LL));
}

// Returns the last count characters as a reader sees them. Stepping by grapheme keeps an accent or
// a composed emoji in one piece, which cutting by QChar could split.
QString SpeechOptionsView::transcriptTail(const QString& transcript, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, transcript);
    finder.toEnd();
    qsizetype start = transcript.size();
    // Walks back from the end one boundary at a time: for "abcdef" and a count of 3, start goes
    // from 6 to 5, 4 and 3, leaving "def". When the text is shorter than count, the finder returns
    // -1 at the beginning and the whole text is kept. A count of 0 gives an empty string.
    for (int i = 0; i < count; ++i) {
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous < 0)
            break;
        start = previous;
    }
    return transcript.mid(start);
}

bool SpeechOptionsView::englishOnlyWarning(const QString& languages, const QString& locale)
{
    // The language list must be exactly "en"; an entry naming further languages does not warn. The
    // locale is compared by prefix, so "de-DE" counts as German.
    return languages == QLatin1String("en") && locale.startsWith(QLatin1String("de"));
}

// Stores the lead in whole words and then asks the model to schedule saving. Callers must test
// m_showing first, as this method writes unconditionally.
void SpeechOptionsView::setLeadFromSlider(double value)
{
    const int words = leadWords(value);
    m_model.updateSettings([words](PrompterSettings& s) { s.speechLeadWords = words; });
    m_model.scheduleSave();
}

void SpeechOptionsView::setVoicePaced(bool on)
{
    m_model.updateSettings([on](PrompterSettings& s) { s.voicePacedScrolling = on; });
    m_model.scheduleSave();
    // The level is measured only while the monitor runs.
    if (on && m_voice && !m_voice->wantedMonitor()) {
        m_voice->setWantedMonitor(true);
        m_voice->activate();
    }
}

// Copies the model's settings into all controls. The flag must be set before the first slider or
// check box is touched and cleared after the last, so an early return added in between would leave
// user edits ignored.
void SpeechOptionsView::showSettings()
{
    m_showing = true;
    const PrompterSettings& settings = m_model.settings();
    PanelParts::select(m_backend, settings.speechBackend);
    // Null when the stored id is not in the catalog. The block is then hidden and its contents
    // stay as they were, to be refreshed once a known recognizer is chosen.
    const SpeechBackendCatalog::Entry* entry = SpeechBackendCatalog::entry(settings.speechBackend);
    m_entryBlock->setVisible(entry != nullptr);
    if (entry) {
        // The tiers are refilled only for a different recognizer, so other settings changes do not
        // clear the picker under the user's hands. This must precede the selection below, which
        // looks for the stored tier among the new items.
        if (m_shownTiersFor != entry->id) {
            m_shownTiersFor = entry->id;
            m_tier->clear();
            for (int tier : entry->tiers)
                m_tier->addItem(QStringLiteral("%1 ms").arg(tier), tier);
        }
        // A recognizer without tiers leaves the picker empty, so its whole row is hidden.
        m_tierRow->setVisible(!entry->tiers.empty());
        PanelParts::select(m_tier, settings.speechChunkMs);
        m_note->setText(entry->note);
        m_warning->setVisible(englishOnlyWarning(entry->languages, settings.speechLocale));
    }
    PanelParts::select(m_locale, settings.speechLocale);

    m_leadText->setText(leadText(settings.speechLeadWords));
    // The slider is limited to its range while the label shows the stored number. Thanks to
    // m_showing, a value of 12 only displays as slider position 8 and is not overwritten by it.
    m_lead->setValue(std::clamp(settings.speechLeadWords, -8, 8));
    m_scrollStart->setValue(settings.speechScrollStart);
    // A NaN or infinite value has no slider position, so the slider keeps its last one.
    if (std::isfinite(settings.speechScrollSmoothing)) {
        // Clamps first, so 5.0 s shows as step 300. Rounding matters because the product can fall
        // just short of a whole number: 0.29 times 100 is slightly below 29, and a plain cast
        // would make it 28.
        m_smoothing->setValue(int(
            std::lround(std::clamp(settings.speechScrollSmoothing, kSmoothingMin, kSmoothingMax) * kSmoothingSteps)));
    }
    // Shows tenths although the slider moves in hundredths, so small moves may leave the text
    // unchanged: 1.26 and 1.31 both read "1.3 s".
    m_smoothingText->setText(QString::asprintf("%.1f s", settings.speechScrollSmoothing));
    m_voicePaced->setChecked(settings.voicePacedScrolling);
    showText(m_startWord, settings.voiceCommands.startWord);
    m_recordingWords->setChecked(settings.voiceCommands.recordingEnabled);
    showText(m_recordStart, settings.voiceCommands.recordStart);
    showText(m_recordStop, settings.voiceCommands.recordStop);
    m_sensitivity->setValue(settings.speechSensitivity);
    // Two recognizer ids are exempt from the hint about downloaded models; any other id shows it,
    // including one the catalog does not know.
    m_localHint->setVisible(
        settings.speechBackend != QLatin1String("apple") && settings.speechBackend != QLatin1String("appleClassic"));
    m_showing = false;
    // Needed here because the status text and the hints also depend on speechTracking, which is a
    // setting and can change without a signal from the voice controller.
    showVoice();
}

void SpeechOptionsView::showVoice()
{
    // Two different states: following is the user's setting, tracking is what the controller
    // reports at the moment. The setting decides on texts and visibility, the report only on the
    // icon.
    const bool following = m_model.settings().speechTracking;
    const bool tracking = m_voice && m_voice->tracking();
    const QColor tint = tracking ? MirovaneTheme::blue() : MirovaneTheme::muted();
    // This runs on every transcript change, so the icon is drawn again only when the tracking
    // state flips. The null test covers the first call, when there is no picture yet whatever the
    // remembered state says.
    if (m_statusIcon->pixmap().isNull() || tracking != m_shownTracking) {
        m_shownTracking = tracking;
        m_statusIcon->setPixmap(platform::symbolIcon(
            tracking ? QStringLiteral("waveform") : QStringLiteral("waveform.slash"), 14, tint, devicePixelRatioF()));
    }
    const QString failure = m_voice ? m_voice->failure() : QString();
    // With following on, the controller's own status is shown. With it off, a failure takes
    // precedence over the note that tracking is off, so the reason stays readable after tracking
    // has ended.
    m_status->setText(following  ? (m_voice ? m_voice->status() : QString())
            : !failure.isEmpty() ? failure
                                 : tr("Sprachverfolgung aus · Chip in der Studio-Leiste schaltet sie ein"));
    m_trackingHint->setVisible(following);
    const QString transcript = m_voice ? m_voice->transcript() : QString();
    // The label is hidden when there is nothing to show, and its old text is left in place. The
    // next non-empty transcript replaces it, cut to its tail so that the newest words remain
    // visible.
    m_transcript->setVisible(following && !transcript.isEmpty());
    if (following && !transcript.isEmpty())
        m_transcript->setText(tr("Gehört: ") + transcriptTail(transcript));
}

} // namespace mirovane
