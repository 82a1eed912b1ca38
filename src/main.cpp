#include "app/widgets/dark_appearance.h"
#include "app/widgets/mirovane_glass_app.h"
#include "app/widgets/qt_translations.h"
#include "engines/asr_smoke_test.h"
#include "platform/instance/local_socket_instance.h"
#include "platform/process/termination_signals.h"
#include "platform/speech_toolkit/linux_speech_engines.h"
#include "shell/glass/glass_gallery.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    // The speech self-test runs before any window can exist, so it needs no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.contains(QStringLiteral("--asr-smoke"))) {
        QCoreApplication core(argc, argv);
        mirovane::AsrSmokeTest::runIfRequested(arguments, mirovane::platform::linuxSpeechEngines());
    }

    mirovane::platform::TerminationSignals::holdBack();
    Q_INIT_RESOURCE(ui);
    // Qt ships two media backends; GStreamer is the one that fails cleanly without a sound card.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirovane"));
    QApplication::setOrganizationName(QStringLiteral("Mirovane"));
    QApplication::setApplicationVersion(QStringLiteral(MIROVANE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("mirovane"));
    mirovane::QtTranslations::install(app);
    mirovane::DarkAppearance::apply(app);
    if (const auto code = mirovane::GlassGallery::runIfRequested(QApplication::arguments()))
        return *code;

    // One Mirovane per user: a second one would write over the first one's library.
    mirovane::platform::LocalSocketInstance instance;
    switch (instance.claim()) {
    case mirovane::platform::SingleInstance::Claim::handedOver:
        return 0;
    case mirovane::platform::SingleInstance::Claim::unanswered:
        std::fprintf(stderr, "Mirovane läuft bereits, antwortet aber nicht.\n");
        return 1;
    case mirovane::platform::SingleInstance::Claim::first:
        break;
    }

    mirovane::MirovaneGlassApp mirovane;
    instance.setOnHandOver([&mirovane] { mirovane.openMainWindow(); });
    mirovane::platform::TerminationSignals signals([&mirovane] { mirovane.requestQuit(); });
    mirovane.openMainWindow();
    return QApplication::exec();
}
