#pragma once

#include "model/chapter_wheel.h"
#include "model/prompter_settings.h"
#include "model/ring_light_spec.h"
#include "model/text_range.h"
#include "prompter/model_requests.h"
#include "prompter/prepared_prompter_text.h"
#include "prompter/prompter_painter.h"
#include "prompter/rich_text_runs.h"
#include "speech/speech_follower.h"

#include <QPointF>
#include <QRectF>
#include <functional>
#include <optional>

namespace mirovane {

class AppModel;
class VoiceActivity;

// The prompter canvas without its widget: it keeps the model's scroll engine in step with the
// model's requests, steps it once per frame, reports the reading position back, and turns
// mouse and wheel input into model changes. Time comes in as seconds on a monotonic clock, so
// tests drive it frame by frame. Main thread.
class PrompterController {
public:
    // A mouse wheel event in the platform's terms: dy is the vertical delta in lines (a wheel
    // notch is 1) or, when `precise`, in points; negative dy moves the text forward.
    struct Wheel {
        double dy = 0;
        bool precise = false;
        bool option = false; // the Alt key swaps scrolling and speed
        bool momentum = false; // the glide after a swipe
        double timestamp = 0; // seconds
    };

    // Switched on once at start-up: the wheel scrolls while speech following runs, and a click
    // on a word re-aligns speech following.
    static bool wheelScrollsDuringSpeech;
    static bool clickToFollow;

    explicit PrompterController(AppModel& model, RichTextRenderer richRenderer = {});

    AppModel& model() const { return model_; }

    // Called whenever the canvas needs to be drawn again.
    void setRedrawHandler(std::function<void()> handler) { redraw_ = std::move(handler); }
    void setVoiceActivity(const VoiceActivity* voice) { voice_ = voice; }

    void setBounds(const QRectF& bounds) { bounds_ = bounds; }
    QRectF bounds() const { return bounds_; }
    QRectF viewport() const;
    QPointF readingOrigin() const;

    // Copies of the stage's ring-light geometry and text switch; true when either changed.
    bool setAppearance(const std::optional<RingLightSpec>& ringLight, bool textHidden);
    const std::optional<RingLightSpec>& ringLight() const { return ringLight_; }
    bool textHidden() const { return textHidden_; }

    // Lays the text out again when its inputs changed.
    void prepareText();
    const PreparedPrompterText& text() const { return text_; }

    // Acts once on each new request of the model, then brings the engine's running state in
    // line with playback and speech following.
    void synchronize();

    // Starts the frame clock over, so that the first frame does not count the time before.
    void restartClock(double now) { lastTick_ = now; }
    // One frame at time `now`; does nothing at all while nothing moves.
    void tick(double now);

    qsizetype currentCharacter();
    // Writes the reading character, progress and chapter to the model where they changed.
    void publishPosition();
    bool voiceAllowsScrolling() const;

    // Direct input, in canvas coordinates.
    void mouseDown(QPointF point);
    void mouseDragged(QPointF point);
    void mouseUp();
    void wheel(const Wheel& event);
    void moveMarker(QPointF point);
    std::optional<SpeechFollower::Word> wordAt(QPointF point);
    bool draggingMarker() const { return draggingMarker_; }

    // What the next frame is drawn from; valid until the model or the text changes.
    PrompterFrame frame();

    int ticks() const { return ticks_; }

private:
    void requestRedraw();
    double clampedToText(double offset) const;
    // Sends the text to `offset` (kept within the text), gliding there or at once, stops the
    // engine and reports the position.
    void moveTo(double offset, bool glide);
    double lineStepHeight(const PrompterSettings& settings) const;
    std::optional<double> speechTarget(const PrompterSettings& settings, TextRange spoken);
    void flushElapsed();
    // Writes the chapter at `offset` to the model where it changed.
    void publishChapter(double offset);
    int chapterAt(double offset) const;

    AppModel& model_;
    std::function<void()> redraw_;
    const VoiceActivity* voice_ = nullptr;
    QRectF bounds_;

    double lastTick_ = 0;
    ModelRequests requests_;
    // Set once the canvas has a width and its start was matched to the model's chapter.
    bool aligned_ = false;
    std::optional<TextRange> lastSpeech_;
    std::optional<PrompterSettings> lastFollowSettings_;
    PreparedPrompterText text_;
    ChapterWheel chapterWheel_;
    int ticks_ = 0;
    double elapsedToPublish_ = 0;
    std::optional<RingLightSpec> ringLight_;
    bool textHidden_ = false;
    bool draggingMarker_ = false;
};

} // namespace mirovane
