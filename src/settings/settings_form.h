#pragma once

#include <QScrollArea>
#include <QString>

class QLabel;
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

private:
    QWidget* m_page;
    QVBoxLayout* m_sections;
};

} // namespace mirovane
