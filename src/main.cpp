#include "shell/main_window.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirovane"));
    QApplication::setOrganizationName(QStringLiteral("Mirovane"));
    mirovane::MainWindow window;
    window.show();
    return QApplication::exec();
}
