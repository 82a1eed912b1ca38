/*
 * Lays out a scrollable page as a vertical stack of headers and framed groups, and supplies the
 * small widgets that fill them. Callers add sections one after another, put rows into the layout
 * each call returns, and call finish last. Radio columns are built from plain labels, names and an
 * index, so that the templates in the header only have to translate between that index and the
 * typed choice.
 */
#include "settings/settings_form.h"

#include "app/mirovane_theme.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mirovane {

// The page starts without a parent and becomes owned by the scroll area through setWidget. The
// section layout is built on the page, so the page member has to stay declared before it.
SettingsForm::SettingsForm(QWidget* parent)
    : QScrollArea(parent)
    , m_page(new QWidget)
    , m_sections(new QVBoxLayout(m_page))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_page->setObjectName(QStringLiteral("settingsPage"));
    m_sections->setContentsMargins(14, 12, 14, 12);
    m_sections->setSpacing(6);
    setWidget(m_page);
}

QVBoxLayout* SettingsForm::addSection(const QString& title)
{
    // The extra gap separates sections, so the first one gets none.
    if (m_sections->count() > 0)
        m_sections->addSpacing(10);
    auto* header = new QLabel(title, m_page);
    header->setObjectName(QStringLiteral("sectionHeader"));
    QFont font = header->font();
    font.setBold(true);
    header->setFont(font);
    m_sections->addWidget(header);

    auto* group = new QFrame(m_page);
    group->setObjectName(QStringLiteral("settingsGroup"));
    // The selector names the frame, which keeps the border and background from spreading to the
    // widgets inside it.
    group->setStyleSheet(QStringLiteral("#settingsGroup { background: rgba(255, 255, 255, 13); border: 1px solid "
                                        "rgba(255, 255, 255, 20); border-radius: 8px; }"));
    auto* rows = new QVBoxLayout(group);
    rows->setContentsMargins(12, 8, 12, 8);
    rows->setSpacing(6);
    m_sections->addWidget(group);
    return rows;
}

void SettingsForm::finish()
{
    // The stretch takes up the spare height; a section added after it would end up below that gap.
    m_sections->addStretch(1);
}

QList<QRadioButton*> SettingsForm::addChoiceColumn(QVBoxLayout* section, const QString& heading,
    const QStringList& labels, const QStringList& names, std::function<void(qsizetype)> picked)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(heading), 0, Qt::AlignTop);
    row->addStretch(1);
    auto* column = new QVBoxLayout;
    // Gives each column its own exclusive group. Radio buttons are otherwise exclusive among
    // siblings, so two columns in one section would share a single selection.
    auto* group = new QButtonGroup(this);
    QList<QRadioButton*> buttons;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto* button = new QRadioButton(labels.at(i));
        button->setObjectName(names.at(i));
        group->addButton(button);
        // Changing the selection toggles two buttons, one off and one on; only the one turned on
        // is reported, so a pick calls back once.
        connect(button, &QRadioButton::toggled, this, [picked, i](bool on) {
            if (on)
                picked(i);
        });
        column->addWidget(button);
        buttons.append(button);
    }
    row->addLayout(column);
    section->addLayout(row);
    return buttons;
}

void SettingsForm::check(const QList<QRadioButton*>& buttons, qsizetype index)
{
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        // Blocks the newly checked button's signal, so showing a stored value is not reported as a
        // pick. An index equal to the list's size, which showChoice passes for a value outside the
        // choices, turns no button on.
        const QSignalBlocker blocker(buttons.at(i));
        buttons.at(i)->setChecked(i == index);
    }
}

QLabel* SettingsForm::caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    // Scales relative to the label's own font, so 10 pt becomes 8.5 pt.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, MirovaneTheme::muted());
    label->setPalette(palette);
    return label;
}

QWidget* SettingsForm::labeledRow(const QString& title, QWidget* content, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(title, row));
    layout->addStretch(1);
    content->setParent(row);
    layout->addWidget(content);
    return row;
}

} // namespace mirovane
