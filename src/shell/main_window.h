#pragma once

#include <QMainWindow>

namespace mirovane {

// The main window "main": hosts the stage.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace mirovane
