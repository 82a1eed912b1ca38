#pragma once

#include <QStringView>

namespace mirovane {

// Whether `needle` occurs in `haystack`, comparing UTF-16 code units exactly (as QStringMatcher
// with Qt::CaseSensitive). An empty needle occurs everywhere.
bool containsCodeUnits(QStringView haystack, QStringView needle);

} // namespace mirovane
