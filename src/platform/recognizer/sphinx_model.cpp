/*
 * Finds the PocketSphinx model folder for a locale and reads it into a SphinxModel. The search and
 * the load use the same folder tests, so a folder that the search returns has both an acoustic
 * model and a dictionary file, though the load still turns it down when the dictionary yields no
 * words. The background words come last because they are filtered through the loaded dictionary. A
 * missing language model is no failure: the background then stays empty.
 */
#include "platform/recognizer/sphinx_model.h"

#include "platform/paths/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <pocketsphinx.h>
#include <sphinxbase/logmath.h>
#include <sphinxbase/ngram_model.h>
#include <utility>
#include <vector>

namespace mirovane::platform {

namespace {

bool isAcousticModel(const QString& folder)
{
    return QFileInfo::exists(folder + QStringLiteral("/mdef")) && QFileInfo::exists(folder + QStringLiteral("/means"));
}

// The folder itself wins over its subfolders, which are tried in name order and one level deep
// only.
QString acousticModelIn(const QString& folder)
{
    if (isAcousticModel(folder))
        return folder;
    const QDir dir(folder);
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (isAcousticModel(dir.filePath(sub)))
            return dir.filePath(sub);
    }
    return {};
}

// The matches of all patterns are sorted together by name, so the order of the patterns gives no
// priority: "en.lm" comes before "en.lm.bin". A name holding skip anywhere is passed over, and an
// empty result means no match.
QString firstFile(const QString& folder, const QStringList& patterns, const QString& skip = {})
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(patterns, QDir::Files, QDir::Name)) {
        if (skip.isEmpty() || !name.contains(skip))
            return dir.filePath(name);
    }
    return {};
}

// Spellings to try, most specific first: "en_US" gives "en-US", "en-us", "en_US", "en_us" and
// "en". The bare language must stay last, because the search takes the last entry as the language.
QStringList folderNames(const QString& locale)
{
    QString dashed = locale;
    dashed.replace(QLatin1Char('_'), QLatin1Char('-'));
    QString underscored = dashed;
    underscored.replace(QLatin1Char('-'), QLatin1Char('_'));
    QStringList names { dashed, dashed.toLower(), underscored, underscored.toLower() };
    const QString language = dashed.section(QLatin1Char('-'), 0, 0).toLower();
    if (!language.isEmpty())
        names.append(language);
    names.removeDuplicates();
    return names;
}

// The most probable words of the general model that the dictionary can pronounce, read once with
// Sphinx's own reader and then released, so the large model never stays in memory.
QList<ScriptLanguageModel::BackgroundWord> backgroundWords(
    const QString& path, const PronunciationDictionary& dictionary, int count)
{
    QList<ScriptLanguageModel::BackgroundWord> result;
    if (path.isEmpty() || count <= 0)
        return result;
    // Scores are integer logarithms in this object's base, so the same object has to turn them
    // back into probabilities below.
    logmath_t* logmath = logmath_init(double(float(1.0001)), 0, 0);
    ngram_model_t* model = ngram_model_read(nullptr, QFile::encodeName(path).constData(), NGRAM_AUTO, logmath);
    if (!model) {
        logmath_free(logmath);
        return result;
    }
    const int32 words = int32(ngram_model_get_counts(model)[0]);
    std::vector<std::pair<int32, int32>> scored;
    scored.reserve(size_t(words));
    for (int32 wid = 0; wid < words; ++wid) {
        int32 used = 0;
        // Without any history words this is the word's unigram score.
        scored.emplace_back(ngram_ng_prob(model, wid, nullptr, 0, &used), wid);
    }
    std::sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [score, wid] : scored) {
        // Only accepted words count towards the limit; markers and words without a pronunciation
        // are skipped and the next best takes their place.
        if (result.size() >= count)
            break;
        const QString word = QString::fromUtf8(ngram_word(model, wid));
        if (word.isEmpty() || word.startsWith(QLatin1Char('<')) || word.startsWith(QLatin1Char('[')))
            continue;
        if (!dictionary.contains(word))
            continue;
        result.append({ word, std::pow(10.0, logmath_log_to_log10(logmath, score)) });
    }
    ngram_model_free(model);
    logmath_free(logmath);
    return result;
}

} // namespace

QStringList SphinxModel::defaultRoots()
{
    return { AppPaths::storageFolder() + QStringLiteral("/Models/pocketsphinx"),
        QStringLiteral("/usr/share/pocketsphinx/model") };
}

std::optional<QString> SphinxModel::find(const QStringList& roots, const QString& locale)
{
    // An empty locale would give an empty folder name, and the root itself would then be tested as
    // a model.
    if (locale.trimmed().isEmpty())
        return std::nullopt;
    const auto isModel = [](const QString& folder) {
        return !acousticModelIn(folder).isEmpty() && !firstFile(folder, { QStringLiteral("*.dict") }).isEmpty();
    };
    // One root is searched completely before the next, so "en-GB" in the first root beats an exact
    // "en-US" in the second.
    for (const QString& root : roots) {
        for (const QString& name : folderNames(locale)) {
            if (isModel(root + QLatin1Char('/') + name))
                return root + QLatin1Char('/') + name;
        }
        // Another region of the same language is closer than any other folder.
        const QString language = folderNames(locale).constLast();
        for (const QString& name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString folderLanguage = name.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0).toLower();
            if (folderLanguage == language && isModel(root + QLatin1Char('/') + name))
                return root + QLatin1Char('/') + name;
        }
    }
    return std::nullopt;
}

std::optional<SphinxModel> SphinxModel::load(const QString& folder, const QString& locale, int backgroundCount)
{
    SphinxModel model;
    model.locale = locale;
    model.acousticModel = acousticModelIn(folder);
    model.dictionaryPath = firstFile(folder, { QStringLiteral("*.dict") });
    if (model.acousticModel.isEmpty() || model.dictionaryPath.isEmpty())
        return std::nullopt;
    // Skipping "phone" keeps a phoneme model from being read as a model of words.
    model.languageModelPath = firstFile(folder,
        { QStringLiteral("*.lm.bin"), QStringLiteral("*.lm"), QStringLiteral("*.arpa") }, QStringLiteral("phone"));
    model.dictionary = PronunciationDictionary(model.dictionaryPath);
    if (model.dictionary.isEmpty())
        return std::nullopt;
    model.background = backgroundWords(model.languageModelPath, model.dictionary, backgroundCount);
    return model;
}

} // namespace mirovane::platform
