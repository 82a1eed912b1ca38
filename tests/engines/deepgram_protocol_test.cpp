/*
 * Checks how audio becomes the bytes sent to Deepgram, how a locale becomes the language and the
 * query of the connection, and how the JSON replies are sorted into results, failures and messages
 * to skip. The functions are called directly with fixed input, so no connection is opened.
 */
#include "engines/deepgram_protocol.h"

#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace mirovane;
using DeepgramProtocol::Message;

namespace {

TEST(DeepgramProtocol, SamplesBecomeSymmetricInt16)
{
    const std::vector<float> in { 1.5f, 1.0f, 0.5f, -1.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };
    // Finite values are clamped to -1..1, multiplied by 32767 and cut towards zero: 0.5 gives
    // 16383.5 and so 16383, and -2 gives -32767, so -32768 does not occur. The infinities are not
    // clamped but become 0 like NaN.
    const std::vector<qint16> expected { 32767, 32767, 16383, -32767, -32767, 0, 0, 0 };
    const QByteArray bytes = DeepgramProtocol::encode(in);
    ASSERT_EQ(bytes.size(), qsizetype(in.size() * 2));
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Puts the low byte first. The quint8 casts keep a byte above 127 from being sign-extended
        // into the high byte.
        const qint16 value
            = qint16(quint16(quint8(bytes[qsizetype(2 * i)])) | (quint16(quint8(bytes[qsizetype(2 * i + 1)])) << 8));
        EXPECT_EQ(value, expected[i]) << i;
    }
    EXPECT_TRUE(DeepgramProtocol::encode({}).isEmpty());
    EXPECT_EQ(DeepgramProtocol::encode(std::vector<float>(512)).size(), 1024);
}

TEST(DeepgramProtocol, WholeArraysFollowTheRuleOfOneSample)
{
    std::vector<float> in;
    // Runs from -500/237 to 500/237, about -2.11 to 2.11, so both clamping limits are crossed. The
    // odd count also leaves a remainder should encode work in blocks.
    for (int i = 0; i < 1001; ++i)
        in.push_back(float(i - 500) / 237.0f);
    in[17] = std::numeric_limits<float>::quiet_NaN();
    in[400] = -std::numeric_limits<float>::infinity();
    in[999] = std::numeric_limits<float>::denorm_min();
    const QByteArray bytes = DeepgramProtocol::encode(in);
    for (std::size_t i = 0; i < in.size(); ++i) {
        const auto value = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
        ASSERT_EQ(value, DeepgramProtocol::sample(in[i])) << i;
    }
    EXPECT_EQ(DeepgramProtocol::sample(-1.0f / 32767.0f), -1);
    // 0.99999 x 32767 is about 32766.67; rounding would give 32767, cutting gives 32766.
    EXPECT_EQ(DeepgramProtocol::sample(0.99999f), 32766);
}

TEST(DeepgramProtocol, LanguagesAndQuery)
{
    for (const char* de : { "de-CH", "de", "de-DE" })
        EXPECT_EQ(DeepgramProtocol::language(QString::fromUtf8(de)), QStringLiteral("de")) << de;
    for (const char* en : { "en-GB", "fr-FR", "", "DE-de" })
        EXPECT_EQ(DeepgramProtocol::language(QString::fromUtf8(en)), QStringLiteral("en-US")) << en;
    EXPECT_EQ(DeepgramProtocol::query(QStringLiteral("de")),
        QStringLiteral("?model=nova-3&language=de&encoding=linear16&sample_rate=16000&channels=1&interim_results=true"
                       "&endpointing=300&punctuate=true"));
}

// text is the expected transcript for a result and the expected message for a failure; for a
// skipped message it is not compared. name becomes part of the test name, so it must be unique and
// free of spaces.
struct MessageCase {
    const char* name;
    const char* json;
    Message::Kind kind;
    const char* text;
    bool final;
};

class DeepgramMessages : public ::testing::TestWithParam<MessageCase> { };

TEST_P(DeepgramMessages, AreReadAsTheServiceMeantThem)
{
    const MessageCase c = GetParam();
    const Message m = DeepgramProtocol::parse(QByteArray(c.json));
    EXPECT_EQ(m.kind, c.kind);
    if (c.kind == Message::Kind::result) {
        EXPECT_EQ(m.text, QString::fromUtf8(c.text));
        EXPECT_EQ(m.final, c.final);
    } else if (c.kind == Message::Kind::failure) {
        EXPECT_EQ(m.failure, QString::fromUtf8(c.text));
    }
}

// An empty transcript is skipped unless speech_final is set, since the end of an utterance counts
// even without words. speech_final must be a JSON boolean: the string "true" reads as false.
INSTANTIATE_TEST_SUITE_P(Messages, DeepgramMessages,
    ::testing::Values(
        MessageCase { "text", R"({"channel":{"alternatives":[{"transcript":"guten tag"}]},"speech_final":false})",
            Message::Kind::result, "guten tag", false },
        MessageCase { "final", R"({"channel":{"alternatives":[{"transcript":"ende"}]},"speech_final":true})",
            Message::Kind::result, "ende", true },
        MessageCase { "emptyNotFinal", R"({"channel":{"alternatives":[{"transcript":""}]},"speech_final":false})",
            Message::Kind::skip, "", false },
        MessageCase { "emptyFinal", R"({"channel":{"alternatives":[{"transcript":""}]},"speech_final":true})",
            Message::Kind::result, "", true },
        MessageCase { "noChannel", R"({"type":"Metadata"})", Message::Kind::skip, "", false },
        MessageCase { "noAlternatives", R"({"channel":{"alternatives":[]}})", Message::Kind::skip, "", false },
        MessageCase { "finalAsString", R"({"channel":{"alternatives":[{"transcript":"ja"}]},"speech_final":"true"})",
            Message::Kind::result, "ja", false },
        MessageCase { "notAnObject", R"([1,2])", Message::Kind::skip, "", false },
        MessageCase { "error", R"({"type":"Error","description":"bad key"})", Message::Kind::failure,
            "Deepgram-Verbindung unterbrochen: Deepgram hat die Erkennung abgelehnt. Schlüssel und Guthaben prüfen.",
            false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeepgramProtocol, NonJsonEndsWithTheParsersDescription)
{
    const Message m = DeepgramProtocol::parse("kein json");
    EXPECT_EQ(m.kind, Message::Kind::failure);
    // The parser's own wording is not fixed here, so only the prefix and some text after it are
    // checked.
    EXPECT_TRUE(m.failure.startsWith(QStringLiteral("Deepgram-Verbindung unterbrochen: ")));
    EXPECT_GT(m.failure.size(), QStringLiteral("Deepgram-Verbindung unterbrochen: ").size());
}

} // namespace
