/*
 * Checks that Qt's own texts, on standard buttons and in a text field's context menu, are German
 * once QtTranslations::install() has run, even under an English default locale. The fixture
 * installs the translator before each test and removes it afterwards, so that later tests in the
 * process are not affected. Without Qt's German catalogue the tests are skipped.
 */
#include "app/widgets/qt_translations.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

namespace mirovane {
namespace {

class QtTranslationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString catalogue = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
        if (!QFileInfo::exists(catalogue))
            GTEST_SKIP() << "no German Qt catalogue at " << catalogue.toStdString()
                         << " (Debian package qt6-translations-l10n)";
        // The desktop's language must not matter.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        translator_ = QtTranslations::install(*qApp);
        ASSERT_NE(translator_, nullptr);
    }

    void TearDown() override
    {
        // TearDown also runs after a skip or a failed assertion in SetUp, when the pointer is
        // still null.
        if (translator_) {
            QCoreApplication::removeTranslator(translator_);
            delete translator_;
        }
        QLocale::setDefault(QLocale::system());
    }

    QTranslator* translator_ = nullptr;
};

TEST_F(QtTranslationsTest, StandardButtonsAreGerman)
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    // Button texts may hold an ampersand that marks the shortcut letter, so it is removed before
    // comparing.
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Abbrechen"));
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Ja"));
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Nein"));
}

TEST_F(QtTranslationsTest, TextFieldMenuIsGerman)
{
    QLineEdit field(QStringLiteral("Hallo"));
    // The caller owns the menu that createStandardContextMenu() returns.
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    // A text such as "Ein&fügen\tCtrl+V" is cut at the tab and loses its ampersand, leaving
    // "Einfügen".
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts.append(action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')));
    EXPECT_TRUE(texts.contains(QStringLiteral("Rückgängig"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Einfügen"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Paste")));
}

} // namespace
} // namespace mirovane
