#pragma once

#include <QString>
#include <QWidget>

namespace mirovane {

namespace platform {
class Defaults;
}

// A small "info.circle" symbol whose tooltip and accessible name are the help text. It follows
// the user-defaults key "showHelpHints" (absent counts as true) live: switched off it is hidden,
// so its row closes up. Without defaults (none given and none in the GlassEnvironment) it shows.
class HelpHint : public QWidget {
    Q_OBJECT
public:
    explicit HelpHint(const QString& text, QWidget* parent = nullptr);
    // `defaults` must outlive the hint.
    HelpHint(const QString& text, platform::Defaults* defaults, QWidget* parent = nullptr);
    ~HelpHint() override;

    static const QString key;
    // Whether hints are wanted: the key's bool, true when absent or of another type.
    static bool enabled(const platform::Defaults* defaults);

    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QString m_text;
    platform::Defaults* m_defaults;
    int m_observer = 0;
};

} // namespace mirovane
