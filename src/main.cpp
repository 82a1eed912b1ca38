#include "app/widgets/mirovane_glass_app.h"
#include "engines/asr_smoke_test.h"
#include "platform/process/termination_signals.h"
#include "platform/speech_toolkit/linux_speech_engines.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPalette>
#include <QStyleFactory>

namespace {

void applyDarkAppearance(QApplication& app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette;
    const QColor window(0x1c, 0x1d, 0x22);
    const QColor base(0x14, 0x15, 0x19);
    const QColor text(0xec, 0xee, 0xf2);
    const QColor blue(0x2f, 0x7c, 0xf6);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window.lighter(120));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, blue);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, blue);
    palette.setColor(QPalette::Disabled, QPalette::Text, text.darker(180));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, text.darker(180));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, text.darker(180));
    app.setPalette(palette);
}

} // namespace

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

    Q_INIT_RESOURCE(ui);
    // Qt ships two media backends; GStreamer is the one that fails cleanly without a sound card.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirovane"));
    QApplication::setOrganizationName(QStringLiteral("Mirovane"));
    QApplication::setApplicationVersion(QStringLiteral(MIROVANE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("mirovane"));
    applyDarkAppearance(app);

    mirovane::MirovaneGlassApp mirovane(QApplication::arguments());
    mirovane::platform::TerminationSignals signals([&mirovane] { mirovane.requestQuit(); });
    mirovane.openMainWindow();
    return QApplication::exec();
}
