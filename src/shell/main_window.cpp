#include "shell/main_window.h"

namespace mirovane {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Mirovane"));
    resize(1536, 960);
}

}  // namespace mirovane
