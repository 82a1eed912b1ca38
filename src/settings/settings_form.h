#pragma once

#include <QList>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <functional>

class QLabel;
class QRadioButton;
class QVBoxLayout;

namespace mirovane {

// One tab's grouped form: titled sections of rows on a page that scrolls when it is taller
// than the window. Main thread.
class SettingsForm : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsForm(QWidget* parent = nullptr);

    // A new section under a plain header; its rows go into the returned layout.
    QVBoxLayout* addSection(const QString& title);
    // Closes the page: the sections keep to the top.
    void finish();

    // A secondary explanation or status line: caption font, secondary colour, wrapped.
    static QLabel* caption(const QString& text, QWidget* parent = nullptr);
    // A row of a title at the leading edge and `content` at the trailing edge.
    static QWidget* labeledRow(const QString& title, QWidget* content, QWidget* parent = nullptr);

    // A row of `heading` at the leading edge and a column of radio buttons at the trailing edge,
    // one per choice, titled by title() and named `namePrefix` + rawValue(); `picked` hears the
    // choice whose button is turned on.
    template <typename Choice, std::size_t N>
    QList<QRadioButton*> addChoices(QVBoxLayout* section, const QString& heading, const std::array<Choice, N>& choices,
        const QString& namePrefix, std::function<void(Choice)> picked)
    {
        QStringList labels;
        QStringList names;
        for (const Choice choice : choices) {
            labels.append(title(choice));
            names.append(namePrefix + rawValue(choice));
        }
        return addChoiceColumn(section, heading, labels, names,
            [choices, picked = std::move(picked)](qsizetype index) { picked(choices[std::size_t(index)]); });
    }
    // Checks the button of `current` and clears the others, without a toggled signal.
    template <typename Choice, std::size_t N>
    static void showChoice(const QList<QRadioButton*>& buttons, const std::array<Choice, N>& choices, Choice current)
    {
        check(buttons, std::find(choices.begin(), choices.end(), current) - choices.begin());
    }

private:
    QList<QRadioButton*> addChoiceColumn(QVBoxLayout* section, const QString& heading, const QStringList& labels,
        const QStringList& names, std::function<void(qsizetype)> picked);
    static void check(const QList<QRadioButton*>& buttons, qsizetype index);

    QWidget* m_page;
    QVBoxLayout* m_sections;
};

} // namespace mirovane
