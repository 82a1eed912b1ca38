#pragma once

#include <QWidget>

namespace mirovane {

// The window "onboarding", titled "Erste Schritte". It stays a plain welcome card until the
// onboarding cards are built.
class OnboardingWindow : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingWindow(QWidget* parent = nullptr);
};

} // namespace mirovane
