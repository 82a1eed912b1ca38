/*
 * Builds the onboarding window: a view with header, card deck and navigation bar, inside a window
 * that handles focus, keys and closing. Card buttons call back into the view, which moves the deck
 * and then refreshes counter, dots and back button through indexChanged(). Permission states are
 * kept in the view, and a card is rebuilt when its state differs from the one last read. The view
 * ends with finished(), which the window turns into finish(): store the flag, close, and start the
 * tour if asked.
 */
#include "onboarding/onboarding_window.h"

#include "app/mirovane_theme.h"
#include "onboarding/guided_tour.h"
#include "onboarding/onboarding.h"
#include "onboarding/onboarding_card.h"
#include "onboarding/onboarding_deck.h"
#include "platform/defaults/defaults.h"
#include "platform/icons/symbol_icon.h"
#include "shell/tab_chain.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace mirovane {

namespace {

using Style = OnboardingCard::Style;

// The action is kept in the card's content and runs later, so whatever it captures has to live as
// long as the card; the actions here capture the view, which owns the deck.
OnboardingCard::Button button(const QString& title, Style style, std::function<void()> action,
    const QString& symbol = {}, double points = 13, bool semibold = false)
{
    OnboardingCard::Button b;
    b.title = title;
    b.style = style;
    b.action = std::move(action);
    b.symbol = symbol;
    b.points = points;
    b.semibold = semibold;
    return b;
}

// Reads the index from the deck at paint time and holds no copy, so it needs an update() after
// each index change, which indexChanged() gives it.
class PageDots final : public QWidget {
public:
    PageDots(const OnboardingDeck& deck, QWidget* parent)
        : QWidget(parent)
        , deck_(deck)
    {
        // Dots of 7 with gaps of 6: five dots take 5 * 7 + 4 * 6 = 59.
        setFixedSize(OnboardingDeck::count * 7 + (OnboardingDeck::count - 1) * 6, 7);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < OnboardingDeck::count; ++i) {
            QColor colour = i == deck_.index() ? MirovaneTheme::blue() : QColor(255, 255, 255);
            if (i != deck_.index())
                colour.setAlphaF(0.15f);
            p.setBrush(colour);
            // Each dot starts 13 after the last, its width plus the gap; the fifth covers 52 to 59
            // and ends flush with the widget.
            p.drawEllipse(QRectF(i * 13, 0, 7, 7));
        }
    }

private:
    const OnboardingDeck& deck_;
};

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.12);"));
    return line;
}

} // namespace

// The cards are built last, because rebuildCard() needs the deck and the permission states, and
// indexChanged() needs the counter, dots and back button.
OnboardingView::OnboardingView(const OnboardingServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(22, 14, 22, 14);
    header->setSpacing(10);
    auto* symbol = new QLabel(this);
    symbol->setPixmap(
        platform::symbolIcon(QStringLiteral("text.bubble.fill"), 16, MirovaneTheme::blue(), devicePixelRatioF()));
    header->addWidget(symbol);
    auto* title = new QLabel(tr("Erste Schritte"), this);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 16pt; font-weight: bold;"));
    header->addWidget(title);
    header->addStretch(1);
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("counter"));
    m_counter->setStyleSheet(QStringLiteral("color: rgb(168,184,201); font-family: monospace; font-size: 11pt;"));
    header->addWidget(m_counter);
    layout->addLayout(header);
    layout->addWidget(divider(this));

    m_deck = new OnboardingDeck(this);
    layout->addWidget(m_deck, 1);
    layout->addWidget(divider(this));

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(22, 12, 22, 12);
    auto* skip = new QPushButton(tr("Überspringen"), this);
    skip->setObjectName(QStringLiteral("skip"));
    // Tab reaches the button but a mouse click does not give it the focus, so after a click Return
    // still goes to the top card's default button.
    skip->setFocusPolicy(Qt::TabFocus);
    skip->setStyleSheet(OnboardingCard::buttonStyle(Style::plain, 11.5, false));
    connect(skip, &QPushButton::clicked, this, [this] { Q_EMIT finished(false); });
    bar->addWidget(skip);
    bar->addStretch(1);
    m_dots = new PageDots(*m_deck, this);
    bar->addWidget(m_dots);
    bar->addStretch(1);
    m_back = new QPushButton(tr("Zurück"), this);
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setFocusPolicy(Qt::TabFocus);
    m_back->setStyleSheet(OnboardingCard::buttonStyle(Style::bordered, 12, false));
    connect(m_back, &QPushButton::clicked, this, &OnboardingView::back);
    bar->addWidget(m_back);
    // As tall with "Zurück" as without it, so that the deck keeps its size from the first card on.
    m_back->ensurePolished();
    skip->ensurePolished();
    // sizeHint() depends on the style sheet's font and padding, hence the polishing first. The
    // back button is hidden on the first card, so the always visible skip button carries the
    // height for both.
    skip->setMinimumHeight(std::max(skip->sizeHint().height(), m_back->sizeHint().height()));
    layout->addLayout(bar);

    // Without a permissions service both count as authorized, and without hasCamera a camera is
    // taken as present; the cards then show as done.
    m_micStatus = m_services.permissions ? m_services.permissions->microphoneStatus() : Status::authorized;
    m_cameraStatus = m_services.permissions ? m_services.permissions->cameraStatus() : Status::authorized;
    m_cameraPresent = !m_services.hasCamera || m_services.hasCamera();
    for (int p = 0; p < OnboardingDeck::count; ++p)
        rebuildCard(p);
    indexChanged();
}

int OnboardingView::index() const
{
    return m_deck->index();
}

QString OnboardingView::counterText() const
{
    return tr("%1/%2").arg(index() + 1).arg(OnboardingDeck::count);
}

// On the last card this does nothing, so the index never runs past the deck.
void OnboardingView::forward()
{
    if (index() < OnboardingDeck::count - 1) {
        m_deck->setIndex(index() + 1, true);
        indexChanged();
    }
}

void OnboardingView::back()
{
    if (index() > 0) {
        m_deck->setIndex(index() - 1, true);
        indexChanged();
    }
}

void OnboardingView::jump(qint64 index)
{
    // Clamped before narrowing to int: 4294967296 gives the last card, where narrowing first would
    // turn it into 0.
    m_deck->setIndex(int(std::clamp<qint64>(index, 0, OnboardingDeck::count - 1)), false);
    indexChanged();
}

void OnboardingView::pressDefault()
{
    // click() runs the same path as the mouse, so the card's action fires just as if the button
    // had been pressed.
    if (OnboardingCard* card = m_deck->topCard()) {
        if (QPushButton* button = card->defaultButton())
            button->click();
    }
}

// The deck sends no signal of its own when its index changes, so each caller of setIndex() has to
// call this afterwards.
void OnboardingView::indexChanged()
{
    m_counter->setText(counterText());
    m_back->setVisible(index() >= 1);
    m_dots->update();
}

void OnboardingView::readStatuses()
{
    if (!m_services.permissions)
        return;
    const Status mic = m_services.permissions->microphoneStatus();
    const Status camera = m_services.permissions->cameraStatus();
    const bool present = !m_services.hasCamera || m_services.hasCamera();
    const bool micChanged = mic != m_micStatus;
    const bool cameraChanged = camera != m_cameraStatus || present != m_cameraPresent;
    // Stored before the rebuild, because rebuildCard() takes the states from these members and not
    // from the locals.
    m_micStatus = mic;
    m_cameraStatus = camera;
    m_cameraPresent = present;
    // Unchanged cards stay as they are, which spares a new widget and a new pixmap. Position 1 is
    // the microphone card, position 2 the camera card, as in rebuildCard().
    if (micChanged)
        rebuildCard(1);
    if (cameraChanged)
        rebuildCard(2);
}

void OnboardingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Catches a permission or camera that changed between building the view and showing it.
    readStatuses();
}

void OnboardingView::requestAccess(bool camera)
{
    const Status status = camera ? m_cameraStatus : m_micStatus;
    auto& permissions = m_services.permissions;
    if (!permissions)
        return;
    // Once access is denied the button leads to the desktop's settings instead of asking again,
    // which matches the label rebuildCard() gives it.
    if (status == Status::denied) {
        permissions->openPrivacySettings(
            camera ? QStringLiteral("Privacy_Camera") : QStringLiteral("Privacy_Microphone"));
        return;
    }
    // The answer may come on any thread; only the main thread touches the view.
    QPointer<OnboardingView> self(this);
    // The granted flag is ignored; readStatuses() asks for the state again, so the cards follow
    // the same source as at opening.
    const auto answered = [self, camera](bool) {
        // Queued on the application object, not on the view, because the view may be gone when the
        // answer arrives; self is looked at only once the call runs on the main thread.
        QMetaObject::invokeMethod(
            qApp,
            [self, camera] {
                if (!self)
                    return;
                self->readStatuses();
                if (camera && self->m_services.refreshCameras)
                    self->m_services.refreshCameras();
            },
            Qt::QueuedConnection);
    };
    if (camera)
        permissions->requestCameraAccess(answered);
    else
        permissions->requestMicrophoneAccess(answered);
}

// Fills the content for one position and hands a new card to the deck, which disposes of the old
// one. Widgets are never patched in place, so a state change shows only after another call.
void OnboardingView::rebuildCard(int position)
{
    using Card = OnboardingCard;
    Card::Content c;
    const auto next = [this] { forward(); };
    // Fills c for either permission card. It captures by reference and runs only within this call,
    // while the button actions outlive it and therefore capture this and camera by value.
    const auto permission = [&](bool camera) {
        const Status status = camera ? m_cameraStatus : m_micStatus;
        // Only granted access can count as a missing camera. If access is denied and no camera is
        // connected, the card still shows the denied text and the settings button.
        const bool missing = camera && !m_cameraPresent && status == Status::authorized;
        const bool done = status == Status::authorized && !missing;
        c.symbol = camera ? QStringLiteral("video") : QStringLiteral("mic");
        c.title = camera ? tr("Kamera – optional, aber der Trick") : tr("Mikrofon – für die Sprachverfolgung");
        c.done = done;
        if (missing) {
            // Nothing to allow: no check mark, no access button, just on.
            c.text = tr("Keine Kamera gefunden. Ohne Kamera bleibt Mirovane ein klassischer Prompter.");
            c.buttons.append(button(tr("Weiter"), Style::prominent, next));
            // Leaves only the lambda; the card is still handed to the deck at the end of
            // rebuildCard().
            return;
        }
        if (status == Status::denied) {
            c.text = camera ? tr("Der Kamerazugriff ist abgelehnt. Mirovane bleibt dann ein klassischer Prompter ohne "
                                 "Bild; in den Einstellungen des Desktops lässt sich das ändern.")
                            : tr("Der Zugriff ist abgelehnt, damit bleibt die Sprachverfolgung stumm. In den "
                                 "Einstellungen des Desktops lässt sich das nachholen.");
        } else {
            c.text = camera ? tr("Mit Kamerabild liegt der Text genau dort, wo du hinschaust: Blickkontakt bleibt. "
                                 "Ohne Kamera bleibt Mirovane ein klassischer Prompter.")
                            : tr("Mirovane hört lokal auf diesem Gerät zu, damit der Text deiner Stimme folgt. Nichts "
                                 "verlässt den Rechner.");
        }
        if (!done) {
            c.buttons.append(button(status == Status::denied ? tr("Einstellungen öffnen") : tr("Zugriff erlauben"),
                Style::bordered, [this, camera] { requestAccess(camera); }));
            c.buttons.append(button(tr("Später – weiter"), Style::bordered, next));
            // Return goes on to the next card and does not ask for access; button 0, which asks,
            // needs a deliberate click or Tab.
            c.defaultButton = 1;
        } else {
            c.buttons.append(button(tr("Weiter"), Style::prominent, next));
        }
    };
    switch (position) {
    case 0:
        c.symbol = QStringLiteral("text.bubble.fill");
        c.title = tr("Willkommen bei Mirovane");
        c.text = tr("Dein Lauftext folgt deiner Stimme, liegt über dem Kamerabild und lässt sich per Taste, "
                    "Fernbedienung oder Stream Deck steuern. Drei Karten erklären den Start, danach zeigt dir die "
                    "Tour jeden Knopf direkt in der App.");
        c.buttons.append(button(tr("Los geht’s"), Style::prominent, next));
        break;
    case 1:
        permission(false);
        break;
    case 2:
        permission(true);
        break;
    case 3:
        c.symbol = QStringLiteral("doc.text");
        c.title = tr("Skripte, Kapitel, Regie");
        c.text = tr("## beginnt ein Kapitel, > ist ein Regiehinweis, der nie im Lauftext auftaucht. Texte kommen per "
                    "Import, Einfügen oder als Markdown ins Ablagefach (Ordner „Inbox“), auch von deinen Agenten.");
        c.buttons.append(button(tr("Weiter"), Style::prominent, next));
        break;
    // Position 4, the last card. Its buttons end the onboarding with or without the tour, so it is
    // the only card without a way forward.
    default:
        c.symbol = QStringLiteral("sparkles");
        c.symbolPoints = 34;
        c.title = tr("Alles bereit!");
        c.titlePoints = 17;
        c.text = tr("Lass dir jetzt jeden Knopf direkt in der App zeigen – die geführte Tour hebt Element für Element "
                    "hervor und erklärt, was es tut.");
        c.buttons.append(button(
            tr("Geführte Tour starten"), Style::prominent, [this] { Q_EMIT finished(true); }, QStringLiteral("scope"),
            13, true));
        c.buttons.append(button(
            tr("Ohne Tour schließen"), Style::plain, [this] { Q_EMIT finished(false); }, {}, 11.5));
        break;
    }
    m_deck->setCard(position, new OnboardingCard(c));
}

// Each view copies these services. The defaults and tour pointers are not owned and must outlive
// the window; the permissions are shared.
OnboardingWindow::OnboardingWindow(OnboardingServices services, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("onboarding"));
    setWindowTitle(tr("Erste Schritte"));
    setFixedSize(540, 500);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, MirovaneTheme::fallbackSolid());
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&Onboarding::hub(), &Onboarding::cardRequested, this, [this](int index) {
        // Only an open onboarding jumps; the request never opens it.
        if (isVisible() && m_view)
            m_view->jump(index);
    });
}

void OnboardingWindow::present()
{
    // A window already open keeps its view and its card and is only raised. After closing, the old
    // view is deleted and a new one starts on the first card with current states.
    if (!isVisible() || !m_view) {
        delete m_view;
        m_view = new OnboardingView(m_services, this);
        layout()->addWidget(m_view);
        connect(m_view, &OnboardingView::finished, this, &OnboardingWindow::finish);
        // The window holds the focus until Tab rings a button: Qt would otherwise give it to
        // the first button, unringed, where Space would press it.
        setFocus(Qt::OtherFocusReason);
    }
    show();
    raise();
    activateWindow();
}

void OnboardingWindow::finish(bool startTour)
{
    if (m_services.defaults)
        m_services.defaults->set(QStringLiteral("onboardingShownV1"), true);
    // Closed before the main window opens, so that the main window can come to the front without
    // this one over it.
    close();
    if (!startTour)
        return;
    if (m_services.openMainWindow)
        m_services.openMainWindow();
    // Nothing cancels it: the tour starts even if this window is gone by then.
    if (GuidedTour* tour = m_services.tour) {
        QPointer<GuidedTour> target(tour);
        // The tour is the timer's context, so this window may go in the meantime; a tour destroyed
        // within the 400 ms drops the call.
        QTimer::singleShot(400, tour, [target] {
            if (target)
                target->setStepIndex(0);
        });
    }
}

bool OnboardingWindow::focusNextPrevChild(bool next)
{
    // Qt asks for the next control also when the focused one goes (a card leaving with the
    // deck's move, "Zurück" on the first card): the window then keeps the focus itself, so that
    // a second Return presses the new card's default button, not "Überspringen" ringed in passing.
    if (QWidget* focus = focusWidget(); focus && !focus->isVisible()) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    // TabChain gets the first try, and Qt's own focus order takes over when it reports no move.
    return TabChain::move(this, next) || QWidget::focusNextPrevChild(next);
}

void OnboardingWindow::keyPressEvent(QKeyEvent* event)
{
    // A plain window has no default button: Return presses the top card's. A held key presses
    // it once, not once per repeat, so that it cannot race through the deck into the tour.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_view) {
        // Repeats are still accepted below, so a held key is swallowed here and not passed on to
        // the parent class.
        if (!event->isAutoRepeat())
            m_view->pressDefault();
        event->accept();
        return;
    }
    // Escape leaves the deck as "Überspringen" does.
    if (event->key() == Qt::Key_Escape && m_view) {
        // Found by object name, so the name set in OnboardingView has to stay "skip". The click
        // emits finished(false), which stores the flag and closes the window without a tour.
        if (QPushButton* skip = m_view->findChild<QPushButton*>(QStringLiteral("skip")))
            skip->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace mirovane
