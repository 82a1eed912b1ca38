#pragma once

#include "platform/recognizer/pronunciation_dictionary.h"
#include "platform/recognizer/script_language_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace mirovane::platform {

// The files of one PocketSphinx model for one language, and what the recognizer takes from them.
// A model folder holds an acoustic model (a folder with "mdef", or the model folder itself), a
// pronunciation dictionary ("*.dict") and optionally a general language model ("*.lm.bin",
// "*.lm"; phone models are skipped).
struct SphinxModel {
    QString locale;
    QString acousticModel;
    QString dictionaryPath;
    QString languageModelPath; // empty when the folder has none
    PronunciationDictionary dictionary;
    QList<ScriptLanguageModel::BackgroundWord> background; // most frequent words, most frequent first

    // The folders searched for a locale, in order: the user's model folder, then the system's.
    static QStringList defaultRoots();

    // The model folder of a locale ("en-US" also finds "en-us", "en_US" and "en"), or none.
    static std::optional<QString> find(const QStringList& roots, const QString& locale);

    // Reads the model in a folder; backgroundWords of its language model's most frequent words
    // (those the dictionary knows) become the background. None when the folder is no model.
    static std::optional<SphinxModel> load(const QString& folder, const QString& locale, int backgroundWords);
};

} // namespace mirovane::platform
