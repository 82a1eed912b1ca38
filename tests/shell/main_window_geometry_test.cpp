#include "shell/main_window_geometry.h"

#include <gtest/gtest.h>

namespace mirovane {
namespace {

MainWindowGeometry at(StudioEdge edge, bool scripts, bool inspector, bool editing = false)
{
    return MainWindowGeometry::compute({ edge, scripts, inspector, editing, QSize(1536, 960) });
}

TEST(MainWindowGeometry, ReservesAndInsetsPerEdge)
{
    struct Case {
        const char* name;
        StudioEdge edge;
        bool scripts, inspector;
        int left, right, top, bottom;
    };
    const Case cases[] = {
        { "left, both", StudioEdge::left, true, true, 368, 334, 52, 14 },
        { "right, no scripts", StudioEdge::right, false, true, 0, 408, 52, 14 },
        { "top", StudioEdge::top, true, true, 294, 334, 80, 14 },
        { "bottom", StudioEdge::bottom, true, true, 294, 334, 52, 80 },
        { "bottom, none", StudioEdge::bottom, false, false, 0, 0, 52, 80 },
    };
    for (const Case& c : cases) {
        const MainWindowGeometry g = at(c.edge, c.scripts, c.inspector);
        EXPECT_EQ(g.leftReserve, c.left) << c.name;
        EXPECT_EQ(g.rightReserve, c.right) << c.name;
        EXPECT_EQ(g.stageTopInset, c.top) << c.name;
        EXPECT_EQ(g.stageBottomInset, c.bottom) << c.name;
    }
}

TEST(MainWindowGeometry, ColumnRowOrderAndFades)
{
    // Left: scripts, rail, space, inspector; the row 34 below the workspace's top.
    MainWindowGeometry g = at(StudioEdge::left, true, true);
    // Below the top bar's 32 and the padding of 14, the row starts 34 further down.
    EXPECT_EQ(g.scripts, QRect(14, 80, 280, 866));
    EXPECT_EQ(g.rail, QRect(308, 80, 60, 866));
    EXPECT_EQ(g.inspector, QRect(1536 - 14 - 320, 80, 320, 866));
    EXPECT_TRUE(g.bar.isEmpty());
    EXPECT_TRUE(g.topFade.isEmpty() && g.bottomFade.isEmpty());

    // Right without scripts: space, rail, inspector.
    g = at(StudioEdge::right, false, true);
    EXPECT_EQ(g.rail.right() + 1 + 14, g.inspector.left());

    // Top: the bar first, the row straight below it, only the top fade.
    g = at(StudioEdge::top, true, true);
    EXPECT_EQ(g.bar, QRect(14, 46, 1508, 52));
    EXPECT_GE(g.bar.top(), MainWindowGeometry::topBarHeight);
    EXPECT_EQ(g.scripts.top(), 46 + 52 + 14);
    EXPECT_EQ(g.topFade, QRect(0, 0, 1536, 120));
    EXPECT_TRUE(g.bottomFade.isEmpty());

    // Bottom: the bar last, only the bottom fade.
    g = at(StudioEdge::bottom, true, true);
    EXPECT_EQ(g.bar, QRect(14, 960 - 14 - 52, 1508, 52));
    EXPECT_EQ(g.scripts.bottom() + 1 + 14, g.bar.top());
    EXPECT_EQ(g.bottomFade, QRect(0, 840, 1536, 120));
}

TEST(MainWindowGeometry, EditorLiesBetweenTheReservesWithTheWholeWidthAsReference)
{
    const MainWindowGeometry g = at(StudioEdge::bottom, true, true, true);
    EXPECT_EQ(g.editor.left(), 14 + 294);
    EXPECT_EQ(g.editor.width(), 1508 - 294 - 334);
    EXPECT_EQ(g.editorReferenceWidth, 1508);
    EXPECT_TRUE(at(StudioEdge::bottom, true, true, false).editor.isEmpty());
}

} // namespace
} // namespace mirovane
