#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

namespace mirovane {

namespace platform {
class Defaults;
}

// The onboarding's switch and its three in-process notifications (open the window, start the
// tour, show one card). They travel through the NotificationCenter; Onboarding::hub() turns them
// into signals on the main thread.
class Onboarding : public QObject {
    Q_OBJECT

public:
    static constexpr int cardCount = 5;

    // The main window may open the onboarding by itself: true unless this key holds false.
    static QString enabledKey() { return QStringLiteral("onboardingEnabled"); }
    static bool isEnabled(const platform::Defaults& defaults);

    static QString openNotification() { return QStringLiteral("design.hollend.mirovane.openOnboarding"); }
    static QString startTourNotification() { return QStringLiteral("design.hollend.mirovane.startTour"); }
    static QString cardNotification() { return QStringLiteral("design.hollend.mirovane.onboardingCard"); }

    // The card a notification's "index" asks for, clamped to the deck; none unless it is an integer.
    static std::optional<int> requestedCard(const QVariant& index);

    static void postOpen();
    static void postStartTour();
    static void postCard(qint64 index);

    // The one hub; made on first use, on the main thread.
    static Onboarding& hub();

Q_SIGNALS:
    void openRequested();
    void startTourRequested();
    void cardRequested(int index);

private:
    Onboarding();
};

} // namespace mirovane
