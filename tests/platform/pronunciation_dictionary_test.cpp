/*
 * Writes a small dictionary file and checks which of its lines come back for a list of words, with
 * unknown words either reported or given a pronunciation.
 */
#include "platform/recognizer/pronunciation_dictionary.h"
#include "support/qt_print.h"
#include "support/test_environment.h"

#include <QFile>
#include <gtest/gtest.h>

using mirovane::platform::PronunciationDictionary;

TEST(PronunciationDictionary, TakesEveryVariantOfTheWordsItKnows)
{
    const QString path = mirovane::test::makeTempDir() + QStringLiteral("/small.dict");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("read R EH D\nread(2) R IY D\nthe DH AH\nthe(2) DH IY\ntext T EH K S T\n");
    file.close();

    const PronunciationDictionary dictionary(path);
    EXPECT_TRUE(dictionary.contains(QStringLiteral("read")));
    EXPECT_FALSE(dictionary.contains(QStringLiteral("read(2)")));
    QStringList missing;
    // "read" is asked for twice but its two variants come back once. With false, the unknown word
    // goes to the missing list.
    EXPECT_EQ(dictionary.subset(
                  { QStringLiteral("read"), QStringLiteral("mirovane"), QStringLiteral("read") }, false, &missing),
        QByteArray("read R EH D\nread(2) R IY D\n"));
    EXPECT_EQ(missing, QStringList { QStringLiteral("mirovane") });
    // With true, the unknown word gets a pronunciation worked out for it, after the known one.
    EXPECT_EQ(dictionary.subset({ QStringLiteral("text"), QStringLiteral("mirovane") }, true),
        QByteArray("text T EH K S T\nmirovane M IH R AA V EY N\n"));
    EXPECT_TRUE(PronunciationDictionary(path + QStringLiteral(".missing")).isEmpty());
}
