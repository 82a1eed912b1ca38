#pragma once

#include "app/studio_edge.h"

#include <QRect>
#include <QSize>

namespace mirovane {

// Where the main window's layers go, from the studio edge, the two column switches, the editing
// mode and the content size. Pure: the window applies it on every resize and switch.
struct MainWindowGeometry {
    struct Inputs {
        StudioEdge edge = StudioEdge::bottom;
        bool scriptsVisible = true;
        bool inspectorVisible = true;
        bool editing = false;
        QSize size;
    };

    static MainWindowGeometry compute(const Inputs& in);

    static constexpr int padding = 14;
    static constexpr int barHeight = 52;
    static constexpr int railWidth = 60;
    static constexpr int scriptsWidth = 280;
    static constexpr int inspectorWidth = 320;
    static constexpr int fadeHeight = 120;
    static constexpr int topBarHeight = 46;
    // Kept clear above the arrangement for the top bar, as a title bar would be.
    static constexpr int safeTop = 32;

    int railReserve = 0;
    int leftReserve = 0;
    int rightReserve = 0;
    // Kept free on the stage for the bars.
    int stageTopInset = 52;
    int stageBottomInset = 80;

    QRect bar; // the horizontal bar; empty with a rail
    QRect rail; // empty with a bar
    QRect workspace;
    QRect scripts; // empty while hidden
    QRect inspector; // empty while hidden
    QRect editor; // empty while not editing
    int editorReferenceWidth = 0;
    QRect topFade;
    QRect bottomFade;
    QRect topBar;
};

} // namespace mirovane
