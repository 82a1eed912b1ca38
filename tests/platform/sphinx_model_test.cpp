/*
 * Checks how a speech model folder is found for a locale and what loading it yields. The tests run
 * against the installed English PocketSphinx files and skip themselves where those are missing. A
 * user's model is imitated by links to these files, so nothing large is copied.
 */
#include "platform/paths/app_paths.h"
#include "platform/recognizer/sphinx_model.h"
#include "support/qt_print.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using mirovane::platform::SphinxModel;

namespace {

const QString systemModels = QStringLiteral("/usr/share/pocketsphinx/model");

// A model folder for a locale in the user's model folder, made of links to the English files.
QString installUserModel(const QString& locale)
{
    // The first root is the user's own folder, as PrefersTheUsersModelFolder checks, so a model
    // placed here is found there.
    const QString folder = SphinxModel::defaultRoots().first() + QLatin1Char('/') + locale;
    QDir().mkpath(folder);
    QFile::link(systemModels + QStringLiteral("/en-us/en-us"), folder + QStringLiteral("/acoustic"));
    QFile::link(systemModels + QStringLiteral("/en-us/cmudict-en-us.dict"), folder + QStringLiteral("/words.dict"));
    return folder;
}

} // namespace

TEST(SphinxModel, FindsTheSystemModelUnderTheLocaleSpellings)
{
    if (!QFile::exists(systemModels + QStringLiteral("/en-us/en-us/mdef")))
        GTEST_SKIP() << "pocketsphinx-en-us is not installed";
    for (const char* locale : { "en-US", "en_US", "en-us", "en", "en-GB" })
        EXPECT_EQ(SphinxModel::find(SphinxModel::defaultRoots(), QString::fromLatin1(locale)),
            systemModels + QStringLiteral("/en-us"))
            << locale;
    // No German model may exist at this point; a de-DE folder left in the user's root would make
    // this fail.
    EXPECT_FALSE(SphinxModel::find(SphinxModel::defaultRoots(), QStringLiteral("de-DE")));
    EXPECT_FALSE(SphinxModel::find(SphinxModel::defaultRoots(), QString()));
}

TEST(SphinxModel, PrefersTheUsersModelFolder)
{
    if (!QFile::exists(systemModels + QStringLiteral("/en-us/en-us/mdef")))
        GTEST_SKIP() << "pocketsphinx-en-us is not installed";
    EXPECT_TRUE(SphinxModel::defaultRoots().first().startsWith(mirovane::platform::AppPaths::storageFolder()));
    const QString folder = installUserModel(QStringLiteral("de-DE"));
    EXPECT_EQ(SphinxModel::find(SphinxModel::defaultRoots(), QStringLiteral("de-DE")), folder);

    const auto model = SphinxModel::load(folder, QStringLiteral("de-DE"), 100);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->acousticModel, folder + QStringLiteral("/acoustic"));
    EXPECT_TRUE(model->languageModelPath.isEmpty());
    EXPECT_TRUE(model->background.isEmpty()) << "without a general model there is no background";
    // Removes the links but not the system files they point to, and leaves no de-DE model behind
    // for other tests.
    QDir(folder).removeRecursively();
}

TEST(SphinxModel, BackgroundHoldsTheMostFrequentPronounceableWords)
{
    const auto folder = SphinxModel::find(SphinxModel::defaultRoots(), QStringLiteral("en-US"));
    if (!folder)
        GTEST_SKIP() << "pocketsphinx-en-us is not installed";
    const auto model = SphinxModel::load(*folder, QStringLiteral("en-US"), 50);
    ASSERT_TRUE(model);
    // An ASSERT, because first() below needs a list that is not empty.
    ASSERT_EQ(model->background.size(), 50);
    EXPECT_EQ(model->background.first().word, QStringLiteral("the"));
    // Starts at 1 to compare each word with the one before it; equal probabilities are allowed.
    for (qsizetype i = 1; i < model->background.size(); ++i)
        EXPECT_LE(model->background[i].probability, model->background[i - 1].probability);
}
