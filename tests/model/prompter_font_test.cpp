/*
 * Checks how PrompterFont filters and orders the faces of a family, maps Qt weights to its own
 * scale and builds a QFont from a chosen face. The early tests pass hand-written members or plain
 * integers, so installed fonts don't affect them; the later ones query QFontDatabase, which needs
 * a running QGuiApplication. A face name ties both directions together: faces() yields it, and
 * baseFont() takes it back with the family and a point size. Checks that need DejaVu Sans are
 * skipped where it is missing.
 */
#include "model/prompter_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace PrompterFont = mirovane::PrompterFont;
using Face = PrompterFont::Face;
using Member = PrompterFont::Member;

namespace {

TEST(PrompterFont, SelectsUprightWideFacesFromLightToHeavy)
{
    // Regular stands before Book at the same weight 5, so the expected Book, Regular order can't
    // come from input order. FamOther-Regular repeats the title and weight of Fam-Regular, and of
    // the two the earlier one is kept.
    const QList<Member> members {
        { QStringLiteral("Fam-Bold"), QStringLiteral("Bold"), 9, 0 },
        { QStringLiteral("Fam-Italic"), QStringLiteral("Italic"), 5, PrompterFont::italicTrait },
        { QStringLiteral("Fam-Regular"), QStringLiteral("Regular"), 5, 0 },
        { QStringLiteral("Fam-CondensedBold"), QStringLiteral("Condensed Bold"), 9, PrompterFont::condensedTrait },
        { QStringLiteral("Fam-Light"), QStringLiteral("Light"), 3, 0 },
        { QStringLiteral("FamOther-Regular"), QStringLiteral("Regular"), 5, 0 },
        { QStringLiteral("Fam-Book"), QStringLiteral("Book"), 5, 0 },
    };
    const QList<Face> expected {
        { QStringLiteral("Fam-Light"), QStringLiteral("Light"), 3 },
        { QStringLiteral("Fam-Book"), QStringLiteral("Book"), 5 },
        { QStringLiteral("Fam-Regular"), QStringLiteral("Regular"), 5 },
        { QStringLiteral("Fam-Bold"), QStringLiteral("Bold"), 9 },
    };
    EXPECT_EQ(PrompterFont::select(members), expected);
}

TEST(PrompterFont, FamilyOfOnlySlantedOrCondensedFacesHasNone)
{
    const QList<Member> members {
        { QStringLiteral("F-Italic"), QStringLiteral("Italic"), 5, PrompterFont::italicTrait },
        { QStringLiteral("F-Oblique"), QStringLiteral("Oblique"), 5, PrompterFont::italicTrait },
        { QStringLiteral("F-Cond"), QStringLiteral("Condensed"), 5, PrompterFont::condensedTrait },
    };
    EXPECT_TRUE(PrompterFont::select(members).isEmpty());
}

TEST(PrompterFont, WeightScale)
{
    // The scale isn't linear: 300 to 400 climbs from 3 to 5, 400 to 500 just from 5 to 6. The 380
    // row covers a weight between Qt's named ones, which lands on 5 like 400.
    const std::pair<int, int> cases[] = { { 1, 2 }, { 100, 2 }, { 200, 3 }, { 300, 3 }, { 380, 5 }, { 400, 5 },
        { 500, 6 }, { 600, 8 }, { 700, 9 }, { 800, 10 }, { 900, 12 }, { 1000, 12 } };
    for (const auto& [qt, scale] : cases)
        EXPECT_EQ(PrompterFont::weightOnFaceScale(qt), scale) << qt;
}

TEST(PrompterFont, FamilyThatIsNotInstalledHasNoFaces)
{
    EXPECT_TRUE(PrompterFont::faces(QStringLiteral("Keine Solche Schrift 4711")).isEmpty());
}

TEST(PrompterFont, EmptyFamilyListsTheSystemFontsFaces)
{
    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    system.setPointSize(12);
    const QList<Face> faces = PrompterFont::faces(QString());
    EXPECT_EQ(faces, PrompterFont::faces(QFontInfo(system).family()));
    EXPECT_FALSE(faces.isEmpty());
}

// DejaVu Sans with fonts-dejavu-extra has light, oblique and condensed faces beside Book and Bold.
TEST(PrompterFont, InstalledFamilyWithObliqueAndCondensedFaces)
{
    const QString family = QStringLiteral("DejaVu Sans");
    // Tests for the style, not the family, because a plain DejaVu Sans install without ExtraLight
    // would break the exact lists below.
    if (!QFontDatabase::styles(family).contains(QStringLiteral("ExtraLight")))
        GTEST_SKIP() << "DejaVu Sans with its extra faces is not installed";
    const QList<Face> faces = PrompterFont::faces(family);
    QStringList titles;
    QList<int> weights;
    for (const Face& face : faces) {
        titles.append(face.title);
        weights.append(face.weight);
    }
    EXPECT_EQ(titles, (QStringList { QStringLiteral("ExtraLight"), QStringLiteral("Book"), QStringLiteral("Bold") }));
    // Qt's ExtraLight 200, Normal 400 and Bold 700 give 3, 5 and 9 in the WeightScale table.
    EXPECT_EQ(weights, (QList<int> { 3, 5, 9 }));
    for (const Face& face : faces) {
        EXPECT_FALSE(face.name.contains(u' ')) << face.name.toStdString();
        EXPECT_FALSE(face.title.contains(QStringLiteral("Oblique")));
        EXPECT_FALSE(face.title.contains(QStringLiteral("Condensed")));
    }
    // ASSERT ends the test here on a wrong count; with EXPECT, faces[2] could index past the end.
    ASSERT_EQ(faces.size(), 3);
    EXPECT_EQ(faces[2].name, QStringLiteral("DejaVuSans-Bold"));

    const QFont font = PrompterFont::baseFont(family, faces[2].name, 40);
    EXPECT_EQ(QFontInfo(font).styleName(), QStringLiteral("Bold"));
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 40);
}

TEST(PrompterFont, BaseFontFallsBackToTheRegularFaceThenToTheSystemFont)
{
    const QString family = QStringLiteral("DejaVu Sans");
    // A plain condition instead of GTEST_SKIP, so the system font checks below run without DejaVu
    // Sans too.
    if (QFontDatabase::hasFamily(family)) {
        const QFont regular = PrompterFont::baseFont(family, QStringLiteral("KeinGesicht-Bold"), 30);
        EXPECT_EQ(QFontInfo(regular).family(), family);
        EXPECT_EQ(regular.weight(), QFont::Normal);
        EXPECT_FALSE(regular.italic());
        EXPECT_DOUBLE_EQ(regular.pointSizeF(), 30);
    }
    // An unknown family gives the system font in DemiBold, not Normal as for an unknown face, and
    // keeps the requested size.
    const QFont system = PrompterFont::baseFont(QStringLiteral("Keine Solche Schrift 4711"), QString(), 24);
    EXPECT_EQ(system.weight(), QFont::DemiBold);
    EXPECT_EQ(system.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_DOUBLE_EQ(system.pointSizeF(), 24);
}

} // namespace
