#pragma once

#include "model/reading_layout.h"
#include "shell/glass/glass_panel.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <map>
#include <set>

class QAbstractButton;
class QCheckBox;
class QVBoxLayout;

namespace mirovane {

class AppModel;
class GlassSegmented;
class GlassUIState;
class InspectorSection;
class VoiceControl;
struct PrompterSettings;

// The right-hand column of the main window: how the prompter text looks and runs, edited live.
// Every control writes straight through to the model's settings or to the window's UI state and
// shows what they hold; the view keeps no copy of a setting and clamps nothing. Its own state is
// the set of open sections, which starts with "Schrift & Farbe" alone in every new view.
class InspectorView final : public GlassPanel {
    Q_OBJECT
public:
    // The sections of the Text tab, in the order the tab shows them.
    enum class Section { typography, layout, ringLight, highlight, reading };
    static QString title(Section section);
    static QString symbol(Section section);

    // `voice` is only handed on to the speech options.
    InspectorView(AppModel& model, VoiceControl* voice, GlassUIState& ui, QWidget* parent = nullptr);
    ~InspectorView() override;

    const std::set<Section>& expanded() const { return m_expanded; }
    void setExpanded(Section section, bool open);

    GlassSegmented* tabPicker() const { return m_tabs; }
    // The content of the tab on show.
    QWidget* tabContent() const { return m_content; }
    QAbstractButton* sectionHeader(Section section) const;
    QWidget* sectionContent(Section section) const;
    // The controls carry their title as object name; those of the same title in another section
    // are named "<section title>/<title>".
    template <typename T> T* control(const QString& name) const { return findChild<T*>(name); }

    // The value text of the big sliders: value, or value × 100 with `percent`, rounded with
    // halves away from zero, a blank and the suffix.
    static QString bigValueText(double value, const QString& suffix, bool percent);
    // The HSV value of the reading background, and its writer: hue and saturation stay, red,
    // green and blue are written as three updates.
    static double backgroundBrightness(const ReadingLayout& layout);
    static void setBackgroundBrightness(AppModel& model, double brightness);

private:
    using Getter = std::function<double(const PrompterSettings&)>;
    using Setter = std::function<void(PrompterSettings&, double)>;

    QWidget* buildTextTab();
    void fillTypography(QVBoxLayout* layout);
    void fillLayout(QVBoxLayout* layout);
    void fillRingLight(QVBoxLayout* layout);
    void fillHighlight(QVBoxLayout* layout);
    void fillReading(QVBoxLayout* layout);
    void addBigSlider(QVBoxLayout* layout, const QString& title, double minimum, double maximum, const QString& suffix,
        bool percent, Getter get, Setter set);
    QWidget* addSlider(QVBoxLayout* layout, const QString& name, const QString& title, double minimum, double maximum,
        const QString& suffix, bool percent, Getter get, Setter set);
    QCheckBox* addSwitch(QVBoxLayout* layout, const QString& title, std::function<bool(const PrompterSettings&)> get,
        std::function<void(PrompterSettings&, bool)> set);
    void addPicker(QVBoxLayout* layout, const QString& name, const QString& title,
        const QList<std::pair<QString, QVariant>>& items, std::function<QVariant(const PrompterSettings&)> get,
        std::function<void(PrompterSettings&, const QVariant&)> set);
    void addColour(QVBoxLayout* layout, const QString& name, const QString& title,
        std::function<QColor(const PrompterSettings&)> get,
        std::array<std::function<void(PrompterSettings&, double)>, 3> set);
    void addHint(QVBoxLayout* layout, const QString& text);
    void addHeading(QVBoxLayout* layout, const QString& text);
    void addDivider(QVBoxLayout* layout);
    void write(const std::function<void(PrompterSettings&)>& change);

    void showTab();
    void refresh();
    void followTicker();
    void followColumn();

    AppModel& m_model;
    VoiceControl* m_voice;
    GlassUIState& m_ui;
    std::set<Section> m_expanded { Section::typography };
    GlassSegmented* m_tabs = nullptr;
    QVBoxLayout* m_tabLayout = nullptr;
    QWidget* m_textTab = nullptr;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_otherTab;
    std::map<Section, InspectorSection*> m_sections;
    QCheckBox* m_ticker = nullptr;
    bool m_horizontal = false;
    bool m_columnShown = true;
    QList<std::function<void()>> m_refreshers;
};

} // namespace mirovane
