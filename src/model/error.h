#pragma once

#include <QString>

namespace mirovane {

// The small error value of every subsystem: thrown or returned inside it, turned into a
// German line for the user only at the subsystem's edge.
struct Error {
    QString domain;
    int code = 0;
    QString message; // German, already localized
};

} // namespace mirovane
