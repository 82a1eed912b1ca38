/*
 * Stacks the canvas, the ring editor, the overlay and the status panel, and keeps them in step
 * with the model and the UI state. Model signals lead to refreshLabels(), ring signals to
 * refreshRing(), and both also run when the text is shown or hidden. placeChildren() is the one
 * place that sets geometry, after a resize, new insets or a ring change. The editor exists only
 * while there is an unlocked ring. The static functions work out texts and the reading line from
 * their arguments alone, so the overlay can use them too.
 */
#include "prompter/widgets/stage_view.h"

#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "app/mirovane_theme.h"
#include "prompter/font_points.h"
#include "prompter/widgets/elided_label.h"
#include "prompter/widgets/progress_strip.h"
#include "prompter/widgets/prompter_canvas.h"
#include "prompter/widgets/ring_light_editor.h"
#include "shell/glass/kept_face.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace mirovane {

namespace {

// Looks texts up in the shared context "Mirovane", not in the class context that tr() would use;
// the two do not find each other's translations.
QString localized(const char* text)
{
    return QCoreApplication::translate("Mirovane", text);
}

QFont systemFont(double points, QFont::Weight weight)
{
    QFont font;
    setFontPoints(font, points);
    font.setWeight(weight);
    return font;
}

// name() gives #rrggbb without alpha, so a translucent colour comes out opaque.
QString colored(const QColor& color)
{
    return QStringLiteral("color: %1;").arg(color.name());
}

// The reading line and the countdown, drawn over the text; the mouse goes through.
class StageOverlay final : public QWidget {
public:
    StageOverlay(AppModel& model, QWidget* parent)
        : QWidget(parent)
        , model_(model)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Set by StageView::placeChildren(). It moves the reading line only; the countdown stays
    // centred on the full height.
    double topInset = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const PrompterSettings& settings = model_.settings();
        // The line is worked out for the height below the inset and then moved down by it: with
        // 800 and an inset of 50, for 750 and shifted by 50.
        const QSizeF area(width(), height() - topInset);
        const QLineF line = StageView::readingLine(settings, area).translated(0, topInset);
        QColor blue = MirovaneTheme::blue();
        blue.setAlphaF(settings.layout.horizontal ? 0.6f : 0.55f);
        painter.setPen(QPen(blue, 1));
        painter.drawLine(line);

        if (const std::optional<QString> count = StageView::countdownText(model_.countdownRemaining())) {
            QFont font = systemFont(100, QFont::Bold);
            const QFontMetricsF metrics(font);
            // The larger of the text's two extents sets the circle, so a wide number has room as
            // well.
            const double diameter = std::max(metrics.horizontalAdvance(*count), metrics.height()) + 70;
            const QRectF bubble(width() / 2.0 - diameter / 2, height() / 2.0 - diameter / 2, diameter, diameter);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgbF(0.16f, 0.18f, 0.21f, 0.55f));
            painter.drawEllipse(bubble);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(bubble, Qt::AlignCenter, *count);
        }
    }

private:
    AppModel& model_;
};

// The status panel's chip: a dark, softly bordered capsule behind its content.
class StatusPanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_face.draw(*this, painter, {}, [this](QPainter& face) {
            face.setRenderHint(QPainter::Antialiasing, true);
            QColor fill = MirovaneTheme::fallbackSolid();
            fill.setAlphaF(0.82f);
            face.setBrush(fill);
            face.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.12f), 1));
            // Half a pixel inwards, the 1 px border falls on whole pixels and is not cut at the
            // widget's edge.
            const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            face.drawRoundedRect(box, 14, 14);
        });
    }

private:
    KeptFace m_face;
};

} // namespace

StageView::StageView(AppModel& model, GlassUIState& ui, QWidget* parent, RichTextRenderer richRenderer)
    : QWidget(parent)
    , model_(model)
    , ui_(ui)
{
    canvas_ = new PrompterCanvas(model_, this, std::move(richRenderer));
    // Siblings stack in the order they are made, so the overlay has to come after the canvas and
    // the panel after both.
    overlay_ = new StageOverlay(model_, this);

    panel_ = new StatusPanel(this);
    panel_->setFixedWidth(380);
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(16, 8, 16, 4);
    column->setSpacing(5);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // A long chapter name gives way and ends in "…"; the separator and the times stay beside it.
    chapter_ = new ElidedLabel(panel_);
    chapter_->setFont(systemFont(12, QFont::Medium));
    chapter_->setStyleSheet(colored(Qt::white));
    auto* dot = new QLabel(QStringLiteral("·"), panel_);
    dot->setFont(systemFont(12, QFont::Medium));
    dot->setStyleSheet(colored(MirovaneTheme::muted()));
    elapsed_ = new QLabel(panel_);
    elapsed_->setFont(systemFont(12, QFont::DemiBold));
    elapsed_->setStyleSheet(colored(Qt::white));
    remaining_ = new QLabel(panel_);
    remaining_->setFont(systemFont(12, QFont::Normal));
    remaining_->setStyleSheet(colored(MirovaneTheme::muted()));
    // This stretch and the one at the end share the spare width and keep the row centred.
    row->addStretch();
    row->addWidget(chapter_);
    row->addWidget(dot);
    row->addWidget(elapsed_);
    row->addWidget(remaining_);
    row->addStretch();
    column->addLayout(row);
    strip_ = new ProgressStrip(model_, panel_);
    column->addWidget(strip_);

    for (auto signal : { &AppModel::elapsedChanged, &AppModel::progressChanged, &AppModel::currentChapterIndexChanged,
             &AppModel::countdownRemainingChanged, &AppModel::libraryChanged, &AppModel::speechRangeChanged,
             &AppModel::paceChanged })
        connect(&model_, signal, this, &StageView::refreshLabels);
    for (auto signal :
        { &GlassUIState::ringLightChanged, &GlassUIState::ringLightRoundChanged, &GlassUIState::ringLightSizeChanged,
            &GlassUIState::ringLightWidthChanged, &GlassUIState::ringLightBrightnessChanged,
            &GlassUIState::ringLightXChanged, &GlassUIState::ringLightYChanged, &GlassUIState::ringLightLockedChanged })
        connect(&ui_, signal, this, &StageView::refreshRing);
    // Signals report changes only, so the first state is fetched here. Both calls reach into the
    // children and must stay behind their creation.
    refreshRing();
    refreshLabels();
}

StageView::~StageView() = default;

void StageView::setTextVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    // The canvas's look and mouse handling hang on visible_ as well, not just the overlay and the
    // panel.
    refreshRing();
    refreshLabels();
}

void StageView::setInsets(double top, double bottom)
{
    topInset_ = top;
    bottomInset_ = bottom;
    placeChildren();
}

// An empty function brings back the model's own pace.
void StageView::setPaceSource(std::function<std::optional<double>()> pace)
{
    pace_ = std::move(pace);
    refreshLabels();
}

QString StageView::chapterLabel(const AppModel& model)
{
    const qsizetype count = model.document().chapters.size();
    if (count == 0)
        return model.title();
    // The index counts from 0 and is shown from 1: index 0 of 3 reads "Kapitel 1 von 3". The title
    // goes in last, so a "%1" inside it is not taken for a placeholder.
    return localized("Kapitel %1 von %2 · %3")
        .arg(model.currentChapterIndex() + 1)
        .arg(count)
        .arg(model.chapterTitle());
}

QString StageView::remainingHelp(std::optional<double> wordsPerSecond)
{
    if (!wordsPerSecond)
        return localized("Geschätzt mit 132 Wörtern pro Minute, passt sich nach den ersten Sätzen deinem Tempo an");
    // 2.2 words per second become 132 per minute.
    return localized("Dein Tempo: %1 Wörter pro Minute").arg(std::lround(*wordsPerSecond * 60));
}

std::optional<QString> StageView::countdownText(int remaining)
{
    if (remaining < 1)
        return std::nullopt;
    return QString::number(remaining);
}

QLineF StageView::readingLine(const PrompterSettings& settings, QSizeF area)
{
    const ReadingLayout& layout = settings.layout;
    const double p = settings.readingPosition;
    const double w = area.width();
    const double h = area.height();
    if (layout.horizontal) {
        // With a width of 1000, margins of 100 and a position of 0.25, x is 100 + 0.25 * 800 =
        // 300.
        const double x = layout.marginLeft + p * (w - layout.marginLeft - layout.marginRight);
        return QLineF(x, 0, x, h);
    }
    // Shortened by the same 22 that the left end moves in, so the line still ends at the right
    // margin: width 1000 and margins of 100 give 122 to 900. On a stage narrower than that the
    // length stays 0 instead of running backwards.
    const double length = std::max(0.0, w - layout.marginLeft - layout.marginRight - 22);
    const double y = layout.marginTop + p * (h - layout.marginTop - layout.marginBottom) - 2;
    const double left = layout.marginLeft + 22;
    return QLineF(left, y, left + length, y);
}

void StageView::refreshRing()
{
    const std::optional<RingLightSpec> spec = ui_.ringLightSpec();
    canvas_->setAppearance(spec, !visible_);
    // The canvas takes the mouse only while its text is shown.
    canvas_->setAttribute(Qt::WA_TransparentForMouseEvents, !visible_);
    // Does not ask for visible_, so the ring can be placed while the text is hidden.
    const bool editing = spec && !ui_.ringLightLocked();
    if (editing && !editor_) {
        editor_ = new RingLightEditor(ui_, this);
        // A new child would lie on top of everything and cover the overlay; it belongs between
        // canvas and overlay.
        editor_->stackUnder(overlay_);
        // Qt does not show a child by itself when it is added to a parent already on screen.
        editor_->show();
    } else if (!editing && editor_) {
        // The QPointer turns null with this, so the next unlock makes a fresh editor. Pointers
        // from ringLightEditor() must not be kept across such a change.
        delete editor_.data();
    }
    placeChildren();
}

void StageView::refreshLabels()
{
    overlay_->setVisible(visible_);
    panel_->setVisible(visible_);
    chapter_->setFullText(chapterLabel(model_));
    elapsed_->setText(AppModel::timeLabel(model_.elapsed()));
    remaining_->setText(localized("Rest ≈ ") + AppModel::timeLabel(model_.remainingEstimate()));
    // A source that is set wins even when it has no value yet: the tooltip then speaks of the
    // estimate, not of the model's measured pace.
    remaining_->setToolTip(remainingHelp(pace_ ? pace_() : model_.pace().measured));
    // The countdown and the reading line are painted, not labels, so they need a repaint to follow
    // the model.
    overlay_->update();
}

void StageView::placeChildren()
{
    const QRect area = rect();
    canvas_->setGeometry(area);
    if (editor_)
        editor_->setGeometry(area);
    overlay_->setGeometry(area);
    // overlay_ is declared as a plain QWidget because its class is known only here; the cast holds
    // as long as the constructor puts a StageOverlay there.
    static_cast<StageOverlay*>(overlay_)->topInset = topInset_;
    panel_->adjustSize();
    const int panelHeight = panel_->sizeHint().height();
    // The 380 repeats the fixed width from the constructor and has to change with it. On 1000 x
    // 600 with a panel height of 40 and a bottom inset of 20 the panel sits at x 310, y 536.
    panel_->setGeometry(
        (area.width() - 380) / 2, area.height() - panelHeight - int(std::lround(4 + bottomInset_)), 380, panelHeight);
    // Keeps the panel above the editor, whose band could otherwise take the progress strip's
    // clicks.
    panel_->raise();
}

void StageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

} // namespace mirovane
