// Japanese headers as Japanese mailers write them: long values folded into
// several encoded words, Windows' extended characters under the Shift_JIS
// and ISO-2022-JP labels. Headers, file names and bodies must agree.
#include "mailread/EncodedWords.h"
#include "mailread/MessageParts.h"
#include "mailread/MimeMessageReader.h"
#include "mailread/RecordReader.h"
#include "tests/mailread/TokyoTime.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace korvessa;

namespace {

// Used as header text, attachment-name text and body text across the fixtures, so this one string
// checks that every path maps the extended characters the same way.
const QString kWindowsName = QStringLiteral("髙橋①～－");

// KORVESSA_SOURCE_DIR is joined as a string literal, so fixtures are read from the source tree at
// the path fixed when building.
QString fixture(const char* name) {
    return QStringLiteral(KORVESSA_SOURCE_DIR "/tests/mailread/fixtures/") + QLatin1String(name);
}

// One case: the test-name suffix, the fixture file, a pointer to the record field to compare, and
// the expected text.
struct HeaderCase {
    const char* name;
    const char* file;
    QString BibliographicRecord::*field;
    QString expected;
};

class JapaneseHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(JapaneseHeader, KeepsEveryWordAndEveryCharacter) {
    const HeaderCase& c = GetParam();
    MimeMessageReader reader;
    ASSERT_TRUE(reader.loadFile(fixture(c.file)));
    // .* picks the field named by the case from the record read with no accounts.
    EXPECT_EQ(readRecordFields(reader, {}).*c.field, c.expected);
}

using R = BibliographicRecord;
// Each case's name becomes its test name, so names must stay unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    RealWorldShapes, JapaneseHeader,
    ::testing::Values(
        HeaderCase{"four_iso2022jp_words_in_subject", "iso2022jp-folded-words.eml", &R::Message_Subject,
                   "【重要】２０２６年度御見積書送付の件（株式会社コルベッサ東日本支社様）"},
        HeaderCase{"two_iso2022jp_words_in_sender_with_nec_and_ibm_rows", "iso2022jp-folded-words.eml",
                   &R::Sender_Name, kWindowsName},
        HeaderCase{"two_iso2022jp_words_in_recipient", "iso2022jp-folded-words.eml", &R::Recieve_Name,
                   "山田太郎様"},
        HeaderCase{"shift_jis_label_is_cp932_in_sender", "shift-jis-words.eml", &R::Sender_Name, kWindowsName},
        HeaderCase{"mixed_charsets_and_letter_cases_in_subject", "shift-jis-words.eml", &R::Message_Subject,
                   "見積" + kWindowsName},
        HeaderCase{"lower_case_labels_and_q_word_in_recipient", "shift-jis-words.eml", &R::Recieve_Name,
                   "山田橋"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Only leaves flagged as attachments are collected, in reader order, so both the names and their
// order must match. The test's name says these names come as RFC 2231 parameters and folded words.
TEST(JapaneseAttachmentNames, Rfc2231AndFoldedWordsDecodeLikeTheHeaders) {
    MimeMessageReader reader;
    ASSERT_TRUE(reader.loadFile(fixture("iso2022jp-folded-words.eml")));
    QStringList names;
    for (const MimeLeafPart& leaf : reader.leafParts())
        if (leaf.isAttachment) names << leaf.fileName;
    EXPECT_EQ(names, (QStringList{kWindowsName + ".pdf", "見積書①～控え.txt"}));
}

TEST(JapaneseBodies, DecodeThroughTheSamePathAsTheirHeaders) {
    for (const char* file : {"iso2022jp-folded-words.eml", "shift-jis-words.eml"}) {
        MimeMessageReader reader;
        ASSERT_TRUE(reader.loadFile(fixture(file)));
        // An empty part list means a single-part mail, whose body comes from singlePartBodyText;
        // otherwise the first part's text is used.
        const QVector<MessagePart> parts = messageParts(reader);
        const QString body = parts.isEmpty() ? singlePartBodyText(reader) : partText(parts.first().object);
        EXPECT_TRUE(body.startsWith(kWindowsName + "です。")) << file << ": " << body.toStdString();
        // The sender name must equal the same string, so within each mail the header and the body
        // decode alike.
        EXPECT_EQ(readRecordFields(reader, {}).Sender_Name, kWindowsName) << file;
    }
}

struct WordCase {
    const char* name;
    QString input;
    QString expected;
};

class EncodedWordText : public ::testing::TestWithParam<WordCase> {};

TEST_P(EncodedWordText, Decodes) {
    EXPECT_EQ(decodeEncodedWords(GetParam().input), GetParam().expected);
}

// Each input goes straight to decodeEncodedWords, outside any header parsing. Blanks between
// adjacent words are dropped, other text between words is kept, and a word with an unknown
// encoding letter stays as written.
INSTANTIATE_TEST_SUITE_P(
    Rules, EncodedWordText,
    ::testing::Values(
        // 髙 split over two Shift_JIS words: only the joined bytes read.
        WordCase{"character_split_over_two_words", "=?Shift_JIS?B?7g==?=\r\n =?Shift_JIS?B?4A==?=", "髙"},
        WordCase{"text_between_words_is_kept", "=?UTF-8?B?5bGx?= and =?UTF-8?B?55Sw?=", "山 and 田"},
        WordCase{"q_word_with_underscore", "=?utf-8?q?a_b=E5=B1=B1?=", "a b山"},
        WordCase{"rfc2231_language_in_word", "=?UTF-8*ja?B?5bGx?=", "山"},
        WordCase{"malformed_word_stays", "=?UTF-8?X?abc?= x", "=?UTF-8?X?abc?= x"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(EncodedWordAddresses, DecodedNameWithCommaStaysOneName) {
    MimeMessageReader reader;
    // "山田, 太郎" encoded as one word: the comma must not split the list.
    ASSERT_TRUE(reader.loadBytes("From: =?UTF-8?B?5bGx55SwLCDlpKrpg44=?= <y@example.jp>\r\n\r\nx\r\n"));
    // firstFrom gives something that tests false when there is no sender, so the assertion guards
    // the dereferences below.
    const auto from = reader.firstFrom();
    ASSERT_TRUE(from);
    EXPECT_EQ(from->name, "山田, 太郎");
    EXPECT_EQ(from->address, "y@example.jp");
}

TEST(HeaderParameters, ContinuationsJoinBeforeTheCharsetApplies) {
    // The conversion handed to headerParameter reads bytes as UTF-8.
    const auto raw = [](const QByteArray& b) { return QString::fromUtf8(b); };
    // The two continuation segments split one character's bytes between them, so the segments must
    // be joined as bytes and only then decoded.
    EXPECT_EQ(headerParameter("attachment; filename*0*=UTF-8''%E5%B1; filename*1*=%B1.txt", "filename", raw),
              "山.txt");
    // The quoted value keeps its semicolon, so splitting on ';' must skip quoted text.
    EXPECT_EQ(headerParameter("text/plain; name=\"a;b.txt\"; charset=x", "name", raw), "a;b.txt");
    // An absent parameter gives a result that tests false.
    EXPECT_FALSE(headerParameter("attachment", "filename", raw));
}

}  // namespace
