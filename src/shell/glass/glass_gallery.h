#pragma once

#include <QStringList>
#include <optional>

class QWidget;

namespace mirovane {

// The developer gallery of the glass kit: every control in every state, in two columns (reduce
// transparency off and on) over a stage-like picture. "--gallery" shows it in a window;
// "--gallery <file.png>" writes its picture and ends. Uses defaults in memory and never opens the
// library.
struct GlassGallery {
    // The exit code when the arguments ask for the gallery, nothing otherwise.
    static std::optional<int> runIfRequested(const QStringList& arguments);

    // The gallery's window, not shown.
    static QWidget* create();
};

} // namespace mirovane
