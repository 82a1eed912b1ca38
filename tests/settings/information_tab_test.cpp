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
        licence.clear();
        InformationTab tab(owners());
        EXPECT_EQ(tab.findChild<QPushButton*>(QStringLiteral("showLicences")), nullptr);
    }
    licence = test::makeTempDir() + QStringLiteral("/ThirdPartyLicenses.txt");
    InformationTab tab(owners());
    QPushButton* show = child<QPushButton>(&tab, QStringLiteral("showLicences"));
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->text(), QStringLiteral("Lizenzen Dritter anzeigen …"));
    show->click();
    EXPECT_EQ(openedUrls, QList<QUrl> { QUrl::fromLocalFile(licence) });
}

TEST(InformationTabLicences, TheBuildPlacesTheTextWhereTheTabLooks)
{
    const QString found = InformationTab::findLicenceFile();
    ASSERT_FALSE(found.isEmpty());
    EXPECT_TRUE(found.endsWith(QStringLiteral("/share/mirovane/ThirdPartyLicenses.txt"))) << found.toStdString();
    QFile file(found);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Qt 6"));
}

} // namespace
} // namespace mirovane
