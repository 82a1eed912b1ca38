#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "capture/camera_controller.h"
#include "remote/command_value.h"
#include "remote/widgets/control_server.h"

namespace mirovane {

void ControlServer::execute(const QString& name, const std::optional<QJsonValue>& value)
{
    const QPointer<AppModel> model = m_objects.model;
    const QPointer<GlassUIState> ui = m_objects.ui;
    const QPointer<CameraController> camera = m_objects.camera;
    if (!model || !ui || !camera)
        throw CommandError { QStringLiteral("not_ready"), QStringLiteral("App noch nicht bereit.") };

    const auto number = [&] { return CommandValue::number(name, value); };
    const auto setting = [&](double PrompterSettings::*field, double lower, double upper, bool relative) {
        const double given = number();
        model->updateSettings([&](PrompterSettings& s) {
            s.*field = CommandValue::clamp(relative ? s.*field + given : given, lower, upper);
        });
    };

    if (name == QLatin1String("setSpeed"))
        return setting(&PrompterSettings::speed, 0, 300, false);
    if (name == QLatin1String("adjustSpeed"))
        return setting(&PrompterSettings::speed, 0, 300, true);
    if (name == QLatin1String("setFontSize"))
        return setting(&PrompterSettings::fontSize, 20, 120, false);
    if (name == QLatin1String("adjustFontSize"))
        return setting(&PrompterSettings::fontSize, 20, 120, true);
    if (name == QLatin1String("setTextWidth"))
        return setting(&PrompterSettings::textWidth, 0.1, 1, false);
    if (name == QLatin1String("adjustTextWidth"))
        return setting(&PrompterSettings::textWidth, 0.1, 1, true);
    throw CommandError { QStringLiteral("unknown_command"), QStringLiteral("Unbekanntes Kommando ") + name + u'.' };
}

} // namespace mirovane
