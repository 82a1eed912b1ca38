#pragma once

#include "platform/permissions/media_permissions.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace mirovane {

class GuidedTour;
class OnboardingDeck;
class OnboardingCard;

namespace platform {
class Defaults;
}

// What the onboarding reaches outside itself.
struct OnboardingServices {
    platform::Defaults* defaults = nullptr;
    std::shared_ptr<platform::MediaPermissions> permissions;
    // Lists the cameras again after a camera request.
    std::function<void()> refreshCameras;
    // Whether a camera is connected; missing: taken as yes. Access alone earns the camera card
    // no check mark: on Linux access is always granted, with or without a camera.
    std::function<bool()> hasCamera;
    // Opens the window "main" and brings the application to the front.
    std::function<void()> openMainWindow;
    GuidedTour* tour = nullptr;
};

// The content of the onboarding window: header with the counter, the card deck, the navigation
// bar. Made afresh at every opening, on the first card, with both permissions read.
class OnboardingView : public QWidget {
    Q_OBJECT

public:
    using Status = platform::MediaPermissions::Status;

    OnboardingView(const OnboardingServices& services, QWidget* parent = nullptr);

    int index() const;
    Status micStatus() const { return m_micStatus; }
    Status cameraStatus() const { return m_cameraStatus; }
    OnboardingDeck* deck() const { return m_deck; }
    QString counterText() const;
    QPushButton* backButton() const { return m_back; }

    void forward();
    void back();
    // Shows a card at once, clamped to the deck.
    void jump(qint64 index);
    // Return: the top card's default button.
    void pressDefault();
    // Reads both statuses from the system and redraws the permission cards.
    void readStatuses();

Q_SIGNALS:
    // The window's own buttons ended the onboarding.
    void finished(bool startTour);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildCard(int position);
    void requestAccess(bool camera);
    void indexChanged();

    OnboardingServices m_services;
    Status m_micStatus = Status::notDetermined;
    Status m_cameraStatus = Status::notDetermined;
    bool m_cameraPresent = true;
    OnboardingDeck* m_deck = nullptr;
    QLabel* m_counter = nullptr;
    QWidget* m_dots = nullptr;
    QPushButton* m_back = nullptr;
};

// The window "onboarding", "Erste Schritte": one instance, 540 × 500, not resizable.
class OnboardingWindow : public QWidget {
    Q_OBJECT

public:
    explicit OnboardingWindow(OnboardingServices services, QWidget* parent = nullptr);

    // Shows the window; when it was closed, with a fresh view on the first card.
    void present();
    OnboardingView* view() const { return m_view; }
    // Stores the onboarding as seen, closes, and with `startTour` starts the tour 0.4 s later.
    void finish(bool startTour);

protected:
    // Tab walks the controls as they stand on screen and rings the one it reaches.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    OnboardingServices m_services;
    QPointer<OnboardingView> m_view;
};

} // namespace mirovane
