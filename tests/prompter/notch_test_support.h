/*
 * Lets notch tests run a real model and controller without real time, screens or windows. NotchRig
 * wires them to a scheduler that moves only when told, a screen layer filled by hand and a panel
 * that just records calls. Tests act on the model or controller, advance the scheduler where work
 * is delayed, and read the outcome from the shared log. The fakes are held by shared pointers, so
 * a test can inspect and change the objects the controller uses.
 */
#pragma once

#include "app/app_model.h"
#include "fakes/fake_platform_window.h"
#include "platform/screen/screen_layer.h"
#include "prompter/notch_controller.h"
#include "prompter/notch_panel_host.h"
#include "prompter/notch_scheduler.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

namespace mirovane::test {

// Deferred work that runs only when the test advances the clock.
class ManualNotchScheduler final : public NotchScheduler {
public:
    double now = 0;

    Ticket schedule(double seconds, std::function<void()> work) override
    {
        // Tickets start at 1 and are not reused, so 0 never names pending work.
        const Ticket ticket = ++last_;
        pending_[ticket] = { now + seconds, std::move(work) };
        return ticket;
    }
    // Erasing by key does nothing for a ticket that has already run or been cancelled.
    void cancel(Ticket ticket) override { pending_.erase(ticket); }

    // Runs, in time order, everything due up to now + seconds.
    void advance(double seconds)
    {
        const double end = now + seconds;
        for (;;) {
            auto next = pending_.end();
            for (auto it = pending_.begin(); it != pending_.end(); ++it) {
                // The small tolerance lets work due at 0.3 run after steps whose floating point
                // sum falls just short of it. The strict < keeps the lower ticket on a tie, so
                // equal times run in the order they were scheduled.
                if (it->second.due <= end + 1e-12 && (next == pending_.end() || it->second.due < next->second.due))
                    next = it;
            }
            if (next == pending_.end())
                break;
            // The clock stands at the due time while the work runs, so follow-up work counts from
            // there. Work due at 0.1 that schedules 0.2 more still runs within advance(0.3).
            now = std::max(now, next->second.due);
            // Taken out and erased before the call, because the work may schedule or cancel
            // entries itself. The search then starts afresh and sees those changes; work that
            // keeps rescheduling itself without delay would never let the loop end.
            std::function<void()> work = std::move(next->second.work);
            pending_.erase(next);
            work();
        }
        now = end;
    }
    size_t pendingCount() const { return pending_.size(); }

private:
    struct Entry {
        double due = 0;
        std::function<void()> work;
    };
    Ticket last_ = 0;
    std::map<Ticket, Entry> pending_;
};

class FakeScreenLayer final : public platform::ScreenLayer {
public:
    QList<platform::ScreenInfo> all;
    std::optional<platform::ScreenInfo> main;
    std::map<const platform::PlatformWindow*, platform::ScreenInfo> windows;
    std::function<void()> changed;

    QList<platform::ScreenInfo> screens() const override { return all; }
    std::optional<platform::ScreenInfo> mainScreen() const override { return main; }
    // Windows count as being on no screen until a test enters them in the map.
    std::optional<platform::ScreenInfo> screenOf(const platform::PlatformWindow* window) const override
    {
        if (auto found = windows.find(window); found != windows.end())
            return found->second;
        return std::nullopt;
    }
    // Keeps only the latest callback and ignores the owner, so nothing disconnects it when the
    // owner goes. Tests call it by hand after changing the screens.
    void watchChanges(QObject*, std::function<void()> callback) override { changed = std::move(callback); }
};

inline platform::ScreenInfo makeScreen(const QString& name, QRectF frame, double notch = 0)
{
    platform::ScreenInfo info;
    info.name = name;
    info.frame = frame;
    info.visibleFrame = frame.adjusted(0, 25, 0, 0);
    info.safeAreaTop = notch;
    return info;
}

// Records what the controller does to its panel.
class FakeNotchPanel final : public NotchPanelHost {
public:
    // Lives outside the panel and is shared with the test, so the record can still be read after
    // the controller has dropped the panel.
    struct Log {
        int configures = 0;
        int contents = 0;
        int fronts = 0;
        int outs = 0;
        QString title;
        QSizeF contentSize;
        QList<QRectF> frames;
        bool shown = false;
        platform::SharingType sharing = platform::SharingType::readOnly;
    };
    explicit FakeNotchPanel(std::shared_ptr<Log> log)
        : log_(std::move(log))
    {
    }

    void configure(const QString& title, platform::SharingType sharing) override
    {
        ++log_->configures;
        log_->title = title;
        log_->sharing = sharing;
    }
    void setContent(AppModel&, NotchController&, QSizeF size) override
    {
        ++log_->contents;
        log_->contentSize = size;
    }
    void setFrame(const QRectF& frame) override { log_->frames.append(frame); }
    // Before the first setFrame() this is an empty rectangle; later it is the last one set, while
    // the log keeps the whole sequence.
    QRectF frame() const override { return log_->frames.isEmpty() ? QRectF() : log_->frames.last(); }
    void orderFront() override
    {
        ++log_->fronts;
        log_->shown = true;
    }
    void orderOut() override
    {
        ++log_->outs;
        log_->shown = false;
    }
    platform::SharingType sharingType() const override { return log_->sharing; }
    void setSharingType(platform::SharingType type) override { log_->sharing = type; }
    void toggleFullScreen() override { }

private:
    std::shared_ptr<Log> log_;
};

// A model in a private folder with a controller wired to fakes.
struct NotchRig {
    std::unique_ptr<AppModel> model;
    // Not owning: the controller belongs to the model once setNotch() has run and is valid only as
    // long as the model.
    NotchController* controller = nullptr;
    std::shared_ptr<ManualNotchScheduler> scheduler = std::make_shared<ManualNotchScheduler>();
    std::shared_ptr<FakeScreenLayer> screens = std::make_shared<FakeScreenLayer>();
    std::shared_ptr<FakeNotchPanel::Log> panel = std::make_shared<FakeNotchPanel::Log>();
    int panelsMade = 0;

    // Without panels no factory is set, so a test can supply its own.
    explicit NotchRig(bool withPanels = true)
    {
        model = std::make_unique<AppModel>(makeTempDir(QStringLiteral("notch")));
        auto owned = std::make_unique<NotchController>();
        controller = owned.get();
        controller->setScheduler(scheduler);
        controller->setScreenLayer(screens);
        if (withPanels) {
            // The factory captures this, so a rig must stay where it was built. Every panel it
            // makes writes to the same log, and panelsMade tells how many there were.
            controller->setPanelFactory([this] {
                ++panelsMade;
                return std::make_unique<FakeNotchPanel>(panel);
            });
        }
        model->setNotch(std::move(owned));
        screens->main = makeScreen(QStringLiteral("main"), QRectF(0, 0, 1920, 1080));
        screens->all = { *screens->main };
    }

    void setText(const QString& text) { model->updateText(text); }
    void settings(const std::function<void(PrompterSettings&)>& change) { model->updateSettings(change); }
};

} // namespace mirovane::test
