/*
 * Sets up the application objects that a ControlServer works with, around a generated library, for
 * use by benchmarks. Stage fills the model first, then builds the voice controller, and last gives
 * the server plain pointers to all of them. Stage owns everything, so the server must not be used
 * after its Stage is gone.
 */
#pragma once

#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "platform/audio/qt_audio_capture.h"
#include "platform/defaults/json_file_defaults.h"
#include "platform/permissions/linux_media_permissions.h"
#include "platform/recognizer/pocketsphinx_recognizer.h"
#include "remote/idle_capture.h"
#include "remote/widgets/control_server.h"
#include "speech/voice_controller.h"

#include <QTemporaryDir>
#include <memory>

namespace mirovane::bench {

// Needs at least one script, because the first one becomes the selection. arg() replaces both %1
// marks in the chapter text with the same number, so c = 2 gives "Kapitel 2" and "Teil 2".
inline Library libraryOf(int scripts, int chapters)
{
    Library library;
    for (int i = 0; i < scripts; ++i) {
        Script script;
        script.id = QUuid::createUuid();
        script.title = QStringLiteral("Skript %1 – Übersicht").arg(i);
        QString text;
        for (int c = 0; c < chapters; ++c)
            text += QStringLiteral("## Kapitel %1\nGuten Abend und willkommen zu Teil %1 der Reihe.\n").arg(c);
        script.text = text;
        library.scripts.append(script);
    }
    library.selectedID = library.scripts.front().id;
    return library;
}

// The application objects and a server, as the main window hands them over.
struct Stage {
    explicit Stage(int scripts, int chapters, quint16 port = 0)
        : defaults(folder.path() + QStringLiteral("/defaults.json"))
        , model(folder.path())
        , ui(defaults)
    {
        model.setLibrary(libraryOf(scripts, chapters));
        VoiceController::Services services;
        services.capture = std::make_shared<platform::QtAudioCapture>();
        services.recognizer = std::make_shared<platform::PocketSphinxRecognizer>();
        services.permissions = std::make_shared<platform::LinuxMediaPermissions>();
        voice = std::make_unique<VoiceController>(services);
        ControlServer::Options options;
        options.port = port;
        server = std::make_unique<ControlServer>(options);
        // Filled only after the voice controller exists, since voice.get() would be null before
        // that.
        ControlServer::Objects objects;
        objects.model = &model;
        objects.camera = &camera;
        objects.audio = &audio;
        objects.voice = voice.get();
        objects.ui = &ui;
        objects.defaults = &defaults;
        server->setObjects(objects);
    }

    // Members are initialised in this order: the folder before defaults and model, which take its
    // path, and defaults before ui. The server comes last and is therefore destroyed first, while
    // the objects it points to still exist.
    QTemporaryDir folder;
    platform::JsonFileDefaults defaults;
    AppModel model;
    GlassUIState ui;
    IdleCameraController camera;
    IdleAudioOnlyRecorder audio;
    std::unique_ptr<VoiceController> voice;
    std::unique_ptr<ControlServer> server;
};

} // namespace mirovane::bench
