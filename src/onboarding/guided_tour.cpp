/*
 * Holds the steps of the tour and the index of the one being shown, and translates targets to and
 * from their names. Starting, moving and ending all pass through setStepIndex(), which stores the
 * index and then signals; listeners fetch the step with current(). An empty index means no tour is
 * running.
 */
#include "onboarding/guided_tour.h"

#include <array>

namespace mirovane {

namespace {

// Indexed by the numeric value of TourTarget, so the order must match the enum: "camera" stands at
// 3 because TourTarget::camera is 3. A new enumerator needs its name at the same position, or
// every later name shifts.
constexpr std::array kTargetNames { "stage", "transport", "speech", "camera", "microphone", "recording", "scripts",
    "inspector", "ringLight", "notch", "keys" };

} // namespace

QString tourTargetName(TourTarget target)
{
    return QString::fromLatin1(kTargetNames[size_t(target)]);
}

std::optional<TourTarget> tourTargetFromName(const QString& name)
{
    // The comparison is exact, including case: "ringLight" matches at i = 8, "ringlight" matches
    // nothing and gives nullopt.
    for (size_t i = 0; i < kTargetNames.size(); ++i) {
        if (name == QLatin1String(kTargetNames[i]))
            return TourTarget(i);
    }
    return std::nullopt;
}

GuidedTour::GuidedTour(QObject* parent)
    : QObject(parent)
{
    // The list order is the order in which the tour runs. Each step carries its own target, so
    // steps can be reordered without touching the enum. tr() runs once, here: a translator
    // installed later does not change these texts.
    m_steps = {
        { TourTarget::stage, tr("Die Bühne"),
            tr("Hier läuft dein Text, die blaue Lesemarke zeigt die aktuelle Zeile. Mit Kamera liegt der Text direkt "
               "über deinem Bild; Abdunklung und Spiegelung stellst du im Inspector ein.") },
        { TourTarget::transport, tr("Start, Stopp, Zeilen"),
            tr("Start/Pause, Stopp und eine Zeile vor oder zurück. Die Leertaste startet, ↑/↓ ändern das Tempo. "
               "Alles auch per Fernbedienung oder Stream Deck.") },
        { TourTarget::speech, tr("Sprachverfolgung"),
            tr("Schaltet das Zuhören ein: Der Text folgt deinen Wörtern, wartet bei Pausen und findet dich nach einem "
               "ausgelassenen Satz wieder. Das Menü am Chip wählt das Modell, dahinter warten Sprache und "
               "Feinheiten.") },
        { TourTarget::camera, tr("Kamera"),
            tr("Kamera wählen und einschalten. Das Bild liegt hinter dem Text, spiegelbar für Prompter-Spiegel. Der "
               "Chip zeigt, welche Kamera gerade läuft.") },
        { TourTarget::microphone, tr("Mikrofon"),
            tr("Mikrofon wählen, der Pegel zeigt, was ankommt. Dasselbe Mikrofon nutzen Sprachverfolgung und "
               "Aufnahme.") },
        { TourTarget::recording, tr("Aufnahme"),
            tr("Video + Ton als MOV oder nur Ton als WAV/MP3. Roter Rahmen = Aufnahme läuft, orange = Pause. Formate "
               "und Qualität hinter dem Regler-Symbol.") },
        { TourTarget::scripts, tr("Skripte und Kapitel"),
            tr("Bibliothek mit Suche, darunter die Kapitel des aktuellen Skripts. ## beginnt ein Kapitel, > ein "
               "Regiehinweis. Markdown ins Ablagefach legen, und es taucht hier auf.") },
        { TourTarget::inspector, tr("Inspector"),
            tr("Text: Schrift, Farbe, Layout, Ringlicht, Hervorhebung, Lesemarke. Notch: die Leiste unter der Kamera. "
               "Die Sprachverfolgung stellst du direkt am Chip in der Studio-Leiste ein.") },
        { TourTarget::ringLight, tr("Ringlicht"),
            tr("Ein weißer Ring auf dem Bildschirm leuchtet dein Gesicht aus. Größe, Breite, Helligkeit und Position "
               "frei; per Umschalt+Strg+R oder Stream Deck ein und aus.") },
        { TourTarget::notch, tr("Notch-Leiste"),
            tr("Eine kleine Leiste direkt unter der Kamera zeigt den kommenden Text, auch wenn das Fenster zu ist. "
               "Menü Teleprompter → Notch-Leiste oder Inspector → Notch.") },
        { TourTarget::keys, tr("Tasten, Fernbedienung, Stream Deck"),
            tr("Jede Aktion hat ein Feld für Tippen und eins für Halten: Einstellungen → Tasten. "
               "Bluetooth-Fernbedienungen melden sich als Tastatur.") },
    };
}

GuidedTour& GuidedTour::shared()
{
    // Made on the first call and never deleted, so the reference stays valid until the process
    // ends.
    static GuidedTour* instance = new GuidedTour;
    return *instance;
}

void GuidedTour::setStepIndex(std::optional<int> index)
{
    // A restart at the same step still tells the listeners: the hooks save the layout then.
    m_stepIndex = index;
    // Sent after the index is stored, so a listener calling current() already gets the new step.
    Q_EMIT stepIndexChanged();
}

const TourStep* GuidedTour::current() const
{
    // With 11 steps the valid indices are 0 to 10; for 11 this returns null although stepIndex()
    // still reports 11. The pointer leads into m_steps, which is filled only in the constructor.
    if (!m_stepIndex || *m_stepIndex < 0 || *m_stepIndex >= m_steps.size())
        return nullptr;
    return &m_steps[*m_stepIndex];
}

void GuidedTour::advance()
{
    if (!m_stepIndex)
        return;
    // From index 9 of 11 steps this goes to 10; from 10 the test 11 < 11 fails and the tour ends.
    if (*m_stepIndex + 1 < m_steps.size())
        setStepIndex(*m_stepIndex + 1);
    else
        setStepIndex(std::nullopt);
}

void GuidedTour::back()
{
    // On the first step nothing changes and no signal goes out.
    if (m_stepIndex && *m_stepIndex > 0)
        setStepIndex(*m_stepIndex - 1);
}

} // namespace mirovane
