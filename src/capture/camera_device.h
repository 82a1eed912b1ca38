#pragma once

#include <QString>

namespace mirovane {

// One video capture device as the system lists it.
struct CameraDevice {
    QString id; // stable across replugging
    QString name; // the system's name, shown verbatim

    bool operator==(const CameraDevice&) const = default;
};

} // namespace mirovane
