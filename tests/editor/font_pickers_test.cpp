/*
 * Checks the two font pickers, from the pure functions that sort families and build item lists up
 * to the widgets bound to an AppModel. Each item pairs a visible label with the value to be
 * stored, where an empty value means the system font or the standard face. A choice travels from
 * the activated signal into the settings, and the widgets follow the settings from there. Family
 * and face are linked: a change of family while the family picker is shown empties the face.
 */
#include "app/app_model.h"
#include "editor/font_pickers.h"
#include "support/test_environment.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

using namespace mirovane;

namespace {

struct ModelFixture : ::testing::Test {
    AppModel model { test::makeTempDir() };
    // Writes family and face in a single update, so that listeners see both new values together
    // and never a new family with the old face.
    void setFont(const QString& family, const QString& face)
    {
        model.updateSettings([&](PrompterSettings& s) {
            s.fontFamily = family;
            s.fontFace = face;
        });
    }
};

// Keeps the tests independent of the fonts on the machine. An empty result means that no family
// with faces was found; since an empty family also stands for the system font, callers should
// check it.
QString anyInstalledFamily()
{
    for (const QString& family : installedFontFamilies()) {
        if (PrompterFont::faces(family).size() >= 1)
            return family;
    }
    return {};
}

} // namespace

TEST(FontPickers, FamiliesSortByValueOfNumbersIgnoringCaseAndKeepEqualNamesInOrder)
{
    // Digits compare as numbers, 2 before 3 before 10, where plain text order would put "Font 10"
    // ahead of "Font 2". The lower-case "font 3" still lands between its neighbours.
    const QStringList sorted = sortedFontFamilies(
        { QStringLiteral("Font 10"), QStringLiteral("font 3"), QStringLiteral("Font 2"), QStringLiteral("Arial") });
    EXPECT_EQ(sorted,
        QStringList({ QStringLiteral("Arial"), QStringLiteral("Font 2"), QStringLiteral("font 3"),
            QStringLiteral("Font 10") }));
    // The names differ in case alone and so count as equal; the sort has to be stable to leave
    // them as they came.
    const QStringList equal = sortedFontFamilies({ QStringLiteral("abc"), QStringLiteral("ABC") });
    EXPECT_EQ(equal, QStringList({ QStringLiteral("abc"), QStringLiteral("ABC") }));
}

TEST(FontPickers, InstalledFamiliesHaveNoPrivateOnes)
{
    for (const QString& family : installedFontFamilies())
        EXPECT_FALSE(QFontDatabase::isPrivateFamily(family)) << family.toStdString();
    // Equal addresses show that calls share one list instead of building a new one each time.
    EXPECT_EQ(&installedFontFamilies(), &installedFontFamilies());
}

TEST(FontPickers, FamilyItems)
{
    const QStringList families { QStringLiteral("A"), QStringLiteral("B") };
    const FontPickerItem system { QStringLiteral("Systemschrift"), QString() };
    EXPECT_EQ(
        FontFamilyPicker::items(QString(), families), QList<FontPickerItem>({ system, { "A", "A" }, { "B", "B" } }));
    EXPECT_EQ(FontFamilyPicker::items(QStringLiteral("B"), families),
        QList<FontPickerItem>({ system, { "A", "A" }, { "B", "B" } }));
    // A stored family that is not installed gets an entry of its own right after the system font.
    // The label carries the note, but the value stays the bare "Gone", so choosing it does not
    // alter the stored name. It appears even when the list is empty.
    EXPECT_EQ(FontFamilyPicker::items(QStringLiteral("Gone"), families),
        QList<FontPickerItem>(
            { system, { QStringLiteral("Gone (nicht verfügbar)"), "Gone" }, { "A", "A" }, { "B", "B" } }));
    EXPECT_EQ(FontFamilyPicker::items(QStringLiteral("Gone"), {}),
        QList<FontPickerItem>({ system, { QStringLiteral("Gone (nicht verfügbar)"), "Gone" } }));
}

TEST(FontPickers, FaceItems)
{
    const QList<PrompterFont::Face> faces { { "X-Light", "Light", 3 }, { "X-Regular", "Regular", 5 } };
    const FontPickerItem standard { QStringLiteral("Standard"), QString() };
    EXPECT_EQ(FontFacePicker::items(QString(), faces),
        QList<FontPickerItem>({ standard, { "Light", "X-Light" }, { "Regular", "X-Regular" } }));
    EXPECT_EQ(FontFacePicker::items(QStringLiteral("X-Light"), faces),
        QList<FontPickerItem>({ standard, { "Light", "X-Light" }, { "Regular", "X-Regular" } }));
    // The value is the face's name and the label its title. For an unknown face no title can be
    // looked up, so the label is made from the name.
    EXPECT_EQ(FontFacePicker::items(QStringLiteral("Y-Bold"), faces),
        QList<FontPickerItem>({ standard, { QStringLiteral("Y-Bold (nicht verfügbar)"), "Y-Bold" },
            { "Light", "X-Light" }, { "Regular", "X-Regular" } }));
}

TEST_F(ModelFixture, ChoosingAFamilyEmptiesTheFaceAndChoosingTheSameKeepsIt)
{
    const QString family = anyInstalledFamily();
    ASSERT_FALSE(family.isEmpty());
    setFont(QString(), QStringLiteral("Some-Face"));
    FontFamilyPicker picker(model);
    // Being shown matters: the same family change leaves the face alone while the picker is
    // hidden, as the next test checks.
    picker.show();
    EXPECT_EQ(picker.currentIndex(), 0);
    picker.setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt reserves for the user's choice, so the
    // signal is sent by hand. Entry 0 is already the current family, and choosing it again must
    // not cost the face.
    Q_EMIT picker.activated(0);
    EXPECT_EQ(model.settings().fontFace, QStringLiteral("Some-Face"));

    const int index = picker.findData(family);
    // Index 0 is the system font, so an installed family has to come later; -1 would mean it is
    // not listed.
    ASSERT_GT(index, 0);
    picker.setCurrentIndex(index);
    Q_EMIT picker.activated(index);
    EXPECT_EQ(model.settings().fontFamily, family);
    EXPECT_TRUE(model.settings().fontFace.isEmpty());

    // The family is the same as before, so the face is kept. The next call changes the family, and
    // the face written along with it is emptied.
    setFont(family, QStringLiteral("Other-Face"));
    setFont(QString(), QStringLiteral("Other-Face"));
    EXPECT_TRUE(model.settings().fontFace.isEmpty()) << "a change from elsewhere while shown";
}

TEST_F(ModelFixture, AFamilyChangedWhileThePickerIsHiddenKeepsTheFace)
{
    FontFamilyPicker picker(model);
    setFont(QStringLiteral("Gone Family"), QStringLiteral("Gone-Face"));
    EXPECT_EQ(model.settings().fontFace, QStringLiteral("Gone-Face"));
    EXPECT_EQ(picker.currentText(), QStringLiteral("Gone Family (nicht verfügbar)"));

    FontFacePicker faces(model, QStringLiteral("Schriftschnitt"));
    // No faces are known for a missing family, which leaves the standard entry and the one for the
    // stored face.
    EXPECT_EQ(faces.count(), 2);
    EXPECT_EQ(faces.currentText(), QStringLiteral("Gone-Face (nicht verfügbar)"));
    EXPECT_EQ(faces.accessibleName(), QStringLiteral("Schriftschnitt"));
}

TEST_F(ModelFixture, FacePickerListsTheFamilysFacesAndStoresTheChosenName)
{
    const QString family = anyInstalledFamily();
    setFont(family, QString());
    FontFacePicker picker(model, QStringLiteral("Schriftschnitt"));
    const QList<PrompterFont::Face> faces = PrompterFont::faces(family);
    ASSERT_EQ(picker.count(), faces.size() + 1);
    EXPECT_EQ(picker.currentText(), QStringLiteral("Standard"));
    // Entry 0 is the standard face, so entry 1 is the first of the family's faces. Only the signal
    // is sent here; the picker reaches index 1 by following the setting.
    Q_EMIT picker.activated(1);
    EXPECT_EQ(model.settings().fontFace, faces.first().name);
    EXPECT_EQ(picker.currentIndex(), 1);
}
