#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QPushButton;

namespace mirovane {

// One card of the onboarding deck: the framed content (symbol, title, text, buttons) with the
// button Return presses.
class OnboardingCard : public QWidget {
    Q_OBJECT

public:
    enum class Style { prominent, bordered, plain };
    struct Button {
        QString title;
        Style style = Style::prominent;
        std::function<void()> action;
        QString symbol;
        double points = 13;
        bool semibold = false;
    };
    struct Content {
        QString symbol;
        double symbolPoints = 32;
        QString title;
        double titlePoints = 16;
        bool done = false; // the green check mark after the title
        QString text;
        QList<Button> buttons;
        int defaultButton = 0;
    };

    explicit OnboardingCard(const Content& content, QWidget* parent = nullptr);

    QPushButton* defaultButton() const { return m_default; }

    static QString buttonStyle(Style style, double points, bool semibold);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* m_default = nullptr;
};

} // namespace mirovane
