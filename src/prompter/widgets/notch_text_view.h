#pragma once

#include "model/notch_settings.h"
#include "prompter/notch_scheduler.h"
#include "speech/speech_follower.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

namespace mirovane {

class AppModel;
class NotchButton;
class NotchControlsTransition;
class NotchController;
class NotchSpeechCanvas;

// The content of the notch panel: a header row with the restart and options buttons, the live
// text canvas and, while the controller is expanded, the transport row, all on the black
// notch silhouette. The pointer resting on the bar expands it; the options popover holds the
// notch options. Made fresh at every switch-on of the bar. Main thread only.
class NotchTextView final : public QWidget {
    Q_OBJECT

public:
    static constexpr double headerHeight = 24;
    static constexpr double headerPadding = 20;
    static constexpr double textPadding = 24;
    static constexpr double textVerticalPadding = 8;
    static constexpr double transportRowHeight = 42;
    static constexpr double transportSpacing = 18;
    static constexpr double collapseDelay = 0.3;
    static constexpr QSize popoverSize { 390, 500 };

    NotchTextView(AppModel& model, NotchController& controller, QWidget* parent = nullptr);
    ~NotchTextView() override;

    // The desktop's reduce-motion setting; Linux desktops publish none that Qt reads, so it is
    // off unless the application sets it.
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduceMotion) { reduceMotion_ = reduceMotion; }

    // What a hover change does: remember it and plan the expand or collapse that follows.
    void setHovering(bool hovering);
    bool hovering() const { return hovering_; }
    void setShowOptions(bool show);
    bool showOptions() const { return showOptions_; }
    // Plans the expand or collapse after a hover change.
    void scheduleExpansion(bool hovering);

    // The coming words for the accessibility label of the canvas.
    QString excerpt() const;

    NotchSpeechCanvas* canvas() const { return canvas_; }
    NotchButton* restartButton() const { return restart_; }
    NotchButton* optionsButton() const { return options_; }
    NotchButton* pinButton() const { return pin_; }
    NotchButton* backButton() const { return back_; }
    NotchButton* playButton() const { return play_; }
    NotchButton* forwardButton() const { return forward_; }
    NotchButton* closeButton() const { return close_; }
    QWidget* transportRow() const { return transport_; }
    NotchControlsTransition* transition() const { return transition_; }
    QWidget* optionsPopover() const { return popover_; }
    // The height of the silhouette as drawn now (it follows the controller's state animated).
    double silhouetteHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    NotchButton* control(const QString& symbol, const QString& title, std::function<void()> action);
    void layOut();
    void cancelHoverTask();
    void settingsChanged();
    void expandedChanged();
    void updateTransport();
    void updateExcerpt();
    void openPopover();
    // Closes the popover without it reporting back, for a close this view asked for itself.
    void closePopoverQuietly();
    double openness() const;

    AppModel& model_;
    NotchController& controller_;
    bool reduceMotion_ = false;
    bool hovering_ = false;
    bool showOptions_ = false;
    NotchScheduler::Ticket hoverTask_ = 0;

    NotchSettings notch_;
    QString excerptText_;
    bool excerptTokenized_ = false;
    QList<SpeechFollower::Word> excerptWords_;

    NotchButton* restart_ = nullptr;
    NotchButton* options_ = nullptr;
    NotchSpeechCanvas* canvas_ = nullptr;
    QWidget* transport_ = nullptr;
    NotchControlsTransition* transition_ = nullptr;
    NotchButton* pin_ = nullptr;
    NotchButton* back_ = nullptr;
    NotchButton* play_ = nullptr;
    NotchButton* forward_ = nullptr;
    NotchButton* close_ = nullptr;
    QPointer<QWidget> popover_;
    QVariantAnimation expansion_;
};

} // namespace mirovane
