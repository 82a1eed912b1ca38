#pragma once

class QCoreApplication;
class QTranslator;

namespace mirovane {

// Qt's own texts (standard buttons, file, colour and font dialogs, the menus of text fields)
// in German like the rest of the program, whatever language the desktop runs in.
class QtTranslations {
public:
    // Installs the German catalogue of Qt's base module into the application, which owns it.
    // Without the catalogue (the translations package missing) Qt's texts stay English and
    // nothing is installed.
    static QTranslator* install(QCoreApplication& app);
};

} // namespace mirovane
