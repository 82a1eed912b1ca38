/*
 * Tests the information tab: the version label and the button that opens the third-party licences.
 * The fixture supplies the licence path and stands in for the program that opens files, so a
 * failed opening can be played through. One further test runs the real search for the licence text
 * and depends on the build having put it in place.
 */
#include "settings/information_tab.h"
#include "settings_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace mirovane {
namespace {

class InformationTabTest : public test::SettingsFixture { };

TEST_F(InformationTabTest, VersionIsTheApplicationsOrADash)
{
    // The version is global to the process, so it is put back at the end for the tests that
    // follow.
    const QString before = QCoreApplication::applicationVersion();
    for (const auto& [version, shown] : { std::pair { QStringLiteral("0.1.0"), QStringLiteral("0.1.0") },
             std::pair { QString(), QStringLiteral("–") } }) {
        QCoreApplication::setApplicationVersion(version);
        InformationTab tab(owners());
        EXPECT_EQ(child<QLabel>(&tab, QStringLiteral("version"))->text(), shown);
    }
    QCoreApplication::setApplicationVersion(before);
}

TEST_F(InformationTabTest, LicenceButtonOnlyWithTheFileAndItOpensIt)
{
    {
        // An empty path means there is no licence text, and the tab then leaves the button out
        // altogether instead of disabling it.
        licence.clear();
        InformationTab tab(owners());
        EXPECT_EQ(tab.findChild<QPushButton*>(QStringLiteral("showLicences")), nullptr);
    }
    // The file is not created here; a path that is not empty is enough for the button to appear.
    licence = test::makeTempDir() + QStringLiteral("/ThirdPartyLicenses.txt");
    InformationTab tab(owners());
    QPushButton* show = child<QPushButton>(&tab, QStringLiteral("showLicences"));
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->text(), QStringLiteral("Lizenzen Dritter anzeigen …"));
    QLabel* failure = child<QLabel>(&tab, QStringLiteral("licenceFailure"));
    show->click();
    EXPECT_EQ(openedUrls, QList<QUrl> { QUrl::fromLocalFile(licence) });
    EXPECT_TRUE(failure->isHidden());

    // No program takes the file: the tab says where it lies instead of doing nothing.
    openerFound = false;
    show->click();
    EXPECT_FALSE(failure->isHidden());
    EXPECT_EQ(
        failure->text(), QStringLiteral("Kein Programm zum Anzeigen gefunden. Die Lizenzen liegen hier: ") + licence);
    // A later success has to clear the message, or the tab would go on reporting an old failure.
    openerFound = true;
    show->click();
    EXPECT_TRUE(failure->isHidden());
}

TEST(InformationTabLicences, TheBuildPlacesTheTextWhereTheTabLooks)
{
    const QString found = InformationTab::findLicenceFile();
    // An empty result would mean that nothing was found, and the checks below would have no file
    // to read.
    ASSERT_FALSE(found.isEmpty());
    EXPECT_TRUE(found.endsWith(QStringLiteral("/share/mirovane/ThirdPartyLicenses.txt"))) << found.toStdString();
    QFile file(found);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Qt 6"));
}

} // namespace
} // namespace mirovane
