/*
 * Moves the model's ScrollEngine over the laid-out text and reports the reading position back to
 * the model. synchronize() applies pending requests and decides whether the engine runs, tick()
 * advances it by the time passed, and mouse and wheel input changes the offset, the glide target
 * or the settings. Offsets, line positions and chapter positions lie on one axis along the reading
 * direction, downwards or, on the ticker, to the right. They come from text_, so prepareText() has
 * to run before anything is measured; it costs little when nothing changed.
 */
#include "prompter/prompter_controller.h"

#include "app/app_model.h"
#include "app/scroll_engine.h"
#include "app/speech_scroll_plan.h"
#include "prompter/font_points.h"
#include "prompter/model_speech_link.h"
#include "prompter/prompter_geometry.h"
#include "prompter/voice_activity.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

namespace mirovane {

bool PrompterController::wheelScrollsDuringSpeech = false;
bool PrompterController::clickToFollow = false;

namespace {

// Frames between two reports of the reading position: ten a second at 120 frames a second.
constexpr int kPublishEvery = 12;

} // namespace

PrompterController::PrompterController(AppModel& model, RichTextRenderer richRenderer)
    : model_(model)
    // A new canvas must not replay a request the model made before it existed: a canvas made
    // again after editing would otherwise seek or step once more.
    , requests_(model)
    , text_(std::move(richRenderer))
{
    // Minus infinity lets the first wheel event pass both time checks in wheel().
    chapterWheel_.accumulated = 0;
    chapterWheel_.lastEvent = -std::numeric_limits<double>::infinity();
    chapterWheel_.lastJump = -std::numeric_limits<double>::infinity();
}

QRectF PrompterController::viewport() const
{
    return PrompterGeometry::viewport(bounds_, model_.settings());
}

QPointF PrompterController::readingOrigin() const
{
    return PrompterGeometry::readingOrigin(
        viewport(), model_.settings(), text_.cachedWidth(), model_.scrollEngine().offset);
}

bool PrompterController::setAppearance(const std::optional<RingLightSpec>& ringLight, bool textHidden)
{
    if (ringLight == ringLight_ && textHidden == textHidden_)
        return false;
    ringLight_ = ringLight;
    textHidden_ = textHidden;
    requestRedraw();
    return true;
}

void PrompterController::requestRedraw()
{
    if (redraw_)
        redraw_();
}

void PrompterController::prepareText()
{
    text_.prepare(model_.settings(), model_.document(), model_.richTextData(), viewport().width());
}

double PrompterController::clampedToText(double offset) const
{
    // The upper bound is kept at zero or more because std::clamp needs ordered bounds.
    return std::clamp(offset, 0.0, std::max(text_.textHeight(), 0.0));
}

double PrompterController::lineStepHeight(const PrompterSettings& settings) const
{
    const QFont font = PreparedPrompterText::baseFont(settings);
    const double points = fontPoints(font);
    if (settings.layout.horizontal)
        return points * 4;
    // The same floor as build() uses for negative spacing: a natural height of 48 with a spacing
    // of 12 steps by 60.
    return std::max(PreparedPrompterText::defaultLineHeight(font) + settings.lineSpacing, points * 0.5);
}

// A glide only sets seekTarget and leaves the offset to tick(), so the position published here is
// still the old one. A jump moves the offset at once and drops any earlier target. Both stop the
// run; synchronize() or tick() starts it again if playback goes on.
void PrompterController::moveTo(double offset, bool glide)
{
    ScrollEngine& engine = model_.scrollEngine();
    const double target = clampedToText(offset);
    if (glide) {
        engine.seekTarget = target;
    } else {
        engine.offset = target;
        engine.seekTarget.reset();
    }
    engine.velocity = 0;
    engine.running = false;
    publishPosition();
}

// Requests are applied in a fixed order, so when several are pending, a line step starts from
// where a chapter jump or seek landed. The running state is decided last because moveTo() clears
// it.
void PrompterController::synchronize()
{
    ScrollEngine& engine = model_.scrollEngine();

    // A chapter chosen while no canvas existed (while editing) came as a request this canvas
    // does not replay: it starts at the chapter the model shows instead.
    if (!aligned_ && viewport().width() > 0) {
        // Waits for a viewport with a width, since chapter positions depend on where the lines
        // wrap.
        aligned_ = true;
        prepareText();
        const QList<PreparedPrompterText::ChapterPosition>& chapters = text_.chapterPositions();
        const int shown = model_.currentChapterIndex();
        if (shown >= 0 && shown < chapters.size() && chapterAt(engine.offset) != shown) {
            engine = ScrollEngine();
            engine.offset = clampedToText(chapters[shown].position);
            publishPosition();
        }
    }

    if (requests_.takeReset()) {
        engine.offset = 0;
        engine.velocity = 0;
        engine.running = false;
        engine.seekTarget.reset();
        // The model's playing time starts again from zero; what this canvas still held back
        // belongs to the run before.
        elapsedToPublish_ = 0;
    }

    if (requests_.takeNavigation()) {
        prepareText();
        const qsizetype start = model_.requestedChapterStart();
        double y = 0;
        // A start that matches no chapter leaves the position at the top.
        for (const PreparedPrompterText::ChapterPosition& chapter : text_.chapterPositions()) {
            if (chapter.start == start) {
                y = chapter.position;
                break;
            }
        }
        engine.offset = y;
        engine.velocity = 0;
        engine.seekTarget.reset();
        model_.setCurrentReadingCharacter(start);
        const double progress = text_.textHeight() > 0 ? engine.offset / text_.textHeight() : 0.0;
        // Runs on the next pass of the event loop and captures the model and the value but not
        // this controller, which may be gone by then. With the model as context, the call is
        // dropped if the model is destroyed.
        QTimer::singleShot(0, &model_, [model = &model_, progress] { model->setProgress(progress); });
    }

    if (model_.requestedProgress() && requests_.takeSeek()) {
        prepareText();
        const double requested = *model_.requestedProgress();
        engine.offset = text_.textHeight() * requested;
        engine.seekTarget.reset();
        model_.setProgress(requested);
        const qsizetype character = currentCharacter();
        model_.setCurrentReadingCharacter(character);
        // A paused stage publishes nothing until it moves again, so the chapter goes out now:
        // the next chapter step starts from where the seek landed.
        publishChapter(engine.offset);
        ModelSpeechLink::alignSpeech(model_, character);
    }

    if (requests_.takeLineStep()) {
        prepareText();
        const PrompterSettings settings = model_.settings();
        const double step = lineStepHeight(settings);
        // Counts from a pending target so that quick steps add up: during a glide to 500, a step
        // of 60 leads to 560.
        const double base = engine.seekTarget.value_or(engine.offset);
        // While playing, or with speech tracking paused, the code below clears seekTarget and a
        // glide would be lost. Busy steps therefore jump, which also lets currentCharacter() read
        // the new place at once.
        const bool busy = settings.speechTracking || model_.playing();
        moveTo(base + model_.requestedLines() * step, settings.smoothScrolling && !busy);
        if (busy) {
            const qsizetype character = currentCharacter();
            model_.setCurrentReadingCharacter(character);
            ModelSpeechLink::alignSpeech(model_, character);
        }
    }

    const PrompterSettings& settings = model_.settings();
    if (settings.speechTracking) {
        engine.running = false;
        const std::optional<TextRange> spoken = model_.speechRange();
        // The target is set anew only for a new spoken range or changed settings, not at every
        // call.
        if (model_.playing() && spoken && (spoken != lastSpeech_ || lastFollowSettings_ != settings)) {
            prepareText();
            const double target = speechTarget(settings, *spoken).value_or(engine.offset);
            engine.seekTarget = clampedToText(target);
            engine.velocity = 0;
            engine.running = false;
            lastSpeech_ = spoken;
            lastFollowSettings_ = settings;
        }
        if (!model_.playing())
            engine.seekTarget.reset();
    } else {
        // While paused the target stays, so a glide begun by a line step or the wheel can finish.
        if (model_.playing())
            engine.seekTarget.reset();
        engine.running = model_.playing() && voiceAllowsScrolling();
    }

    requestRedraw();
}

// On the ticker, takes the first word touching the spoken range and goes speechLeadWords further,
// kept within the list: word 98 of 100 with a lead of 5 ends at index 99. Without such a word, and
// in vertical layout, the line-based plan decides.
std::optional<double> PrompterController::speechTarget(const PrompterSettings& settings, TextRange spoken)
{
    const QList<SpeechFollower::Word>& words = text_.followWords();
    if (settings.layout.horizontal && text_.textLayout()) {
        auto word = std::find_if(
            words.begin(), words.end(), [&](const SpeechFollower::Word& w) { return w.range.intersects(spoken); });
        if (word != words.end()) {
            const qsizetype index
                = std::clamp<qsizetype>((word - words.begin()) + settings.speechLeadWords, 0, words.size() - 1);
            return text_.textLayout()->bounds(words[index].range).left();
        }
    }
    return SpeechScrollPlan::target(
        text_.scrollPlanLines(), words, spoken, settings.speechLeadWords, settings.speechScrollStart);
}

void PrompterController::flushElapsed()
{
    if (elapsedToPublish_ <= 0)
        return;
    model_.setElapsed(model_.elapsed() + elapsedToPublish_);
    elapsedToPublish_ = 0;
}

void PrompterController::tick(double now)
{
    const double dt = now - lastTick_;
    // Updated on idle ticks too, or the first frame after a pause would advance by the whole
    // pause.
    lastTick_ = now;
    ScrollEngine& engine = model_.scrollEngine();
    const bool playing = model_.playing();
    if (!playing && !engine.running && !engine.seekTarget)
        return;

    if (playing)
        elapsedToPublish_ += dt;
    prepareText();
    const PrompterSettings& settings = model_.settings();
    if (playing && settings.voicePacedScrolling && !settings.speechTracking)
        engine.running = voiceAllowsScrolling();

    // Read after the voice check, so that a halt caused by silence is not taken below for the end
    // of the text, which stops playback.
    const bool wasRunning = engine.running;
    const bool wasGliding = engine.seekTarget.has_value();
    double smoothing = 0;
    if (settings.speechTracking)
        smoothing = settings.speechScrollSmoothing;
    else if (settings.smoothScrolling)
        smoothing = settings.smoothing;
    engine.step(dt, settings.speed, text_.textHeight(), smoothing);

    // The playing time and the position go out together, so the model's observers wake at
    // most ten times a second.
    if (++ticks_ % kPublishEvery == 0) {
        // Twelve frames last about 0.1 seconds at 120 frames a second; a shorter sum waits for a
        // later report.
        if (elapsedToPublish_ >= 0.1)
            flushElapsed();
        publishPosition();
    }

    if (wasRunning && !engine.running) {
        flushElapsed();
        model_.setPlaying(false);
        model_.setProgress(1.0);
        publishPosition();
    } else if (wasGliding && !engine.seekTarget) {
        // A glide that ends while paused is followed by idle frames that publish nothing.
        publishPosition();
    }
    requestRedraw();
}

qsizetype PrompterController::currentCharacter()
{
    const double offset = model_.scrollEngine().offset;
    if (model_.settings().layout.horizontal && text_.textLayout()) {
        // Words run left to right along the ticker, so the last one starting at or before the
        // reading line is found by halving.
        const QList<SpeechFollower::Word>& words = text_.followWords();
        qsizetype low = 0;
        qsizetype high = words.size();
        while (low < high) {
            const qsizetype middle = (low + high) / 2;
            if (text_.textLayout()->bounds(words[middle].range).left() <= offset + 1)
                low = middle + 1;
            else
                high = middle;
        }
        return low == 0 ? 0 : words[low - 1].range.location;
    }
    const QList<PreparedPrompterText::LinePosition>& lines = text_.linePositions();
    // Finds the last non-blank line whose top is at most one unit past the offset: a top at 100
    // counts from offset 99. Within a blank gap this is still the line before it.
    auto it = std::upper_bound(lines.begin(), lines.end(), offset + 1,
        [](double value, const PreparedPrompterText::LinePosition& line) { return value < line.rect.top(); });
    return it == lines.begin() ? 0 : (it - 1)->range.location;
}

void PrompterController::publishPosition()
{
    const double offset = model_.scrollEngine().offset;
    const qsizetype character = currentCharacter();
    const double progress = text_.textHeight() > 0 ? offset / text_.textHeight() : 0.0;
    if (model_.currentReadingCharacter() != character)
        model_.setCurrentReadingCharacter(character);
    if (model_.progress() != progress || std::isnan(model_.progress()))
        model_.setProgress(progress);
    publishChapter(offset);
}

int PrompterController::chapterAt(double offset) const
{
    int chapter = 0;
    const QList<PreparedPrompterText::ChapterPosition>& chapters = text_.chapterPositions();
    for (int k = 0; k < chapters.size(); ++k) {
        // The last match wins, so of chapters sharing a position the later one counts. Ahead of
        // the first chapter the result is 0.
        if (offset + 1 >= chapters[k].position)
            chapter = k;
    }
    return chapter;
}

void PrompterController::publishChapter(double offset)
{
    const int chapter = chapterAt(offset);
    if (model_.currentChapterIndex() != chapter)
        model_.setCurrentChapterIndex(chapter);
}

bool PrompterController::voiceAllowsScrolling() const
{
    // Only a voice source that is monitoring can hold the text back; without one, scrolling is
    // allowed.
    if (!model_.settings().voicePacedScrolling || !voice_ || !voice_->monitoring())
        return true;
    return voice_->speaking();
}

void PrompterController::mouseDown(QPointF point)
{
    const PrompterSettings& settings = model_.settings();
    const QRectF port = viewport();
    // The grab zone on the ticker is a band above the text: with the centre at 300 and a font size
    // of 40, its middle is 270 and it reaches nearly 25 to either side. In vertical layout it is
    // the left 35 units.
    if (settings.layout.horizontal)
        draggingMarker_ = std::abs(point.y() - (port.center().y() - settings.fontSize * 0.5 - 10)) < 25;
    else
        draggingMarker_ = point.x() < port.left() + 35;
    if (draggingMarker_) {
        moveMarker(point);
        return;
    }
    if (!clickToFollow || !settings.speechTracking)
        return;
    if (const std::optional<SpeechFollower::Word> word = wordAt(point)) {
        ModelSpeechLink::alignSpeech(model_, word->range.end());
        ModelSpeechLink::markSpoken(model_, word->range.location, word->range);
        requestRedraw();
    }
}

void PrompterController::mouseDragged(QPointF point)
{
    if (draggingMarker_)
        moveMarker(point);
}

void PrompterController::mouseUp()
{
    draggingMarker_ = false;
}

void PrompterController::moveMarker(QPointF point)
{
    const QRectF port = viewport();
    const double fraction = model_.settings().layout.horizontal ? (point.x() - port.left()) / port.width()
                                                                : (point.y() - port.top()) / port.height();
    // The marker stays between 20 and 70 percent of the viewport: a pointer at 100 of 800 gives
    // 0.125, raised to 0.2. The reading position is not a layout setting, so this alone does not
    // rebuild the text.
    const double position = std::clamp(fraction, 0.2, 0.7);
    model_.updateSettings([position](PrompterSettings& settings) { settings.readingPosition = position; });
    prepareText();
    publishPosition();
    requestRedraw();
}

std::optional<SpeechFollower::Word> PrompterController::wordAt(QPointF point)
{
    prepareText();
    const PrompterTextLayout* layout = text_.textLayout();
    if (!layout)
        return std::nullopt;
    const PrompterSettings& settings = model_.settings();
    // The layout knows nothing of mirroring or flipping, so both are undone first, across the full
    // bounds rather than the viewport: in a width of 1000, x 30 becomes 970.
    if (settings.mirrorText)
        point.setX(bounds_.width() - point.x());
    if (settings.flipText)
        point.setY(bounds_.height() - point.y());
    const std::optional<qsizetype> character = layout->characterNear(point - readingOrigin(), 6);
    if (!character)
        return std::nullopt;
    const QList<SpeechFollower::Word>& words = text_.followWords();
    auto it = std::upper_bound(words.begin(), words.end(), *character,
        [](qsizetype value, const SpeechFollower::Word& word) { return value < word.range.location; });
    // The word before the bound may end ahead of the character; a click between words finds
    // nothing.
    if (it == words.begin() || !(it - 1)->range.contains(*character))
        return std::nullopt;
    return *(it - 1);
}

void PrompterController::wheel(const Wheel& event)
{
    const PrompterSettings settings = model_.settings();
    ScrollEngine& engine = model_.scrollEngine();
    double dy = event.dy;
    // Positive dy moves back in the text. At a sensitivity of 1, a coarse step of 1 moves by -16
    // and a precise 10 by -10.
    const double distanceFactor
        = (event.precise ? -1.0 : -16.0) * settings.wheelSensitivity * (settings.invertWheel ? -1.0 : 1.0);

    if (settings.wheelMode == WheelMode::chapters && !event.option) {
        if (settings.invertWheel)
            dy = -dy;
        // Momentum events are ignored so that one flick does not run on through further chapters.
        if (event.momentum)
            return;
        const double t = event.timestamp;
        // The sum starts again after a gap of more than 0.2 seconds or when the direction turns.
        if (t - chapterWheel_.lastEvent > 0.2 || dy * chapterWheel_.accumulated < 0)
            chapterWheel_.accumulated = 0;
        chapterWheel_.lastEvent = t;
        if (t - chapterWheel_.lastJump >= 0.35) {
            chapterWheel_.accumulated += dy;
            // Precise events of 10 jump at the third one, with a sum of 30, while a single coarse
            // step of 1 is enough. For 0.35 seconds after a jump, movement is not counted.
            if (std::abs(chapterWheel_.accumulated) >= (event.precise ? 25.0 : 1.0)) {
                const double accumulated = chapterWheel_.accumulated;
                chapterWheel_.accumulated = 0;
                chapterWheel_.lastJump = t;
                model_.navigateChapter(accumulated > 0 ? -1 : 1);
            }
        }
        return;
    }

    // With the switch off, the wheel goes on to the cases below even during speech tracking, where
    // scrolling stops playback.
    if (settings.speechTracking && wheelScrollsDuringSpeech) {
        prepareText();
        moveTo(engine.seekTarget.value_or(engine.offset) + dy * distanceFactor, false);
        const qsizetype character = currentCharacter();
        model_.setCurrentReadingCharacter(character);
        ModelSpeechLink::alignSpeech(model_, character);
        requestRedraw();
        return;
    }

    // Option swaps the roles: in scroll mode it makes the wheel change the speed, and in the other
    // modes it makes the wheel scroll. Chapter mode gets here only with option held.
    if (event.option == (settings.wheelMode == WheelMode::scroll)) {
        double change = settings.wheelSensitivity * dy * (event.precise ? 0.15 : 3.0);
        if (settings.invertWheel)
            change = -change;
        const double speed = std::clamp(settings.speed + change, 0.0, ScrollEngine::kMaximumSpeed);
        model_.updateSettings([speed](PrompterSettings& s) { s.speed = speed; });
        return;
    }

    prepareText();
    // Playback stops before the move, as synchronize() would drop the glide target while playing.
    model_.setPlaying(false);
    moveTo(engine.seekTarget.value_or(engine.offset) + dy * distanceFactor, settings.smoothScrolling);
    requestRedraw();
}

PrompterFrame PrompterController::frame()
{
    prepareText();
    PrompterFrame frame;
    frame.bounds = bounds_;
    // The frame points at the model's settings and this controller's text instead of copying them,
    // so it must not outlive either and shows later changes to them.
    frame.settings = &model_.settings();
    frame.text = &text_;
    frame.offset = model_.scrollEngine().offset;
    frame.speechRange = model_.speechRange();
    frame.speechReadStart = model_.speechReadStart();
    frame.ringLight = ringLight_;
    frame.textHidden = textHidden_;
    return frame;
}

} // namespace mirovane
