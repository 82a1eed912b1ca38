#pragma once

#include <QWidget>

namespace mirovane {

class AppModel;

// The settings window. Until its tabs are built it offers the switches that start-up relies on.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(AppModel& model, QWidget* parent = nullptr);
};

} // namespace mirovane
