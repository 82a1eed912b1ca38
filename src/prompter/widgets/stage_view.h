#pragma once

#include "model/prompter_settings.h"
#include "prompter/rich_text_runs.h"

#include <QLineF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace mirovane {

class AppModel;
class ElidedLabel;
class GlassUIState;
class PrompterCanvas;
class ProgressStrip;
class RingLightEditor;

// The stage the presenter reads from: the prompter canvas with the ring-light editor and the
// overlays over the text — the reading line, the start countdown and the status panel with
// chapter, times and progress strip. What lies behind the text is the StageBackground. Main
// thread; it only reads published state, except the progress strip's seek and the editor.
class StageView final : public QWidget {
    Q_OBJECT

public:
    StageView(AppModel& model, GlassUIState& ui, QWidget* parent = nullptr, RichTextRenderer richRenderer = {});
    ~StageView() override;

    // The running text and the overlays are shown (the UI state's prompter switch).
    void setTextVisible(bool visible);
    // Padding of the overlays at the top, and extra room under the status panel.
    void setInsets(double top, double bottom);
    // Where the measured speaking rate comes from; the model's pace unless set.
    void setPaceSource(std::function<std::optional<double>()> pace);

    PrompterCanvas& canvas() const { return *canvas_; }
    RingLightEditor* ringLightEditor() const { return editor_; }
    QWidget& statusPanel() const { return *panel_; }

    static QString chapterLabel(const AppModel& model);
    static QString remainingHelp(std::optional<double> wordsPerSecond);
    static std::optional<QString> countdownText(int remaining);
    // The reading line in an overlay area of `area`: vertical for the ticker, else horizontal.
    static QLineF readingLine(const PrompterSettings& settings, QSizeF area);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshLabels();
    void refreshRing();
    void placeChildren();

    AppModel& model_;
    GlassUIState& ui_;
    PrompterCanvas* canvas_ = nullptr;
    QPointer<RingLightEditor> editor_;
    QWidget* overlay_ = nullptr;
    QWidget* panel_ = nullptr;
    ElidedLabel* chapter_ = nullptr;
    QLabel* elapsed_ = nullptr;
    QLabel* remaining_ = nullptr;
    ProgressStrip* strip_ = nullptr;
    std::function<std::optional<double>()> pace_;
    bool visible_ = true;
    double topInset_ = 0;
    double bottomInset_ = 0;
};

} // namespace mirovane
