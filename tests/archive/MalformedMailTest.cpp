// Malformed but readable mail keeps its text for the archive: the body is
// stored, so the search finds it.
#include "archive/MessageForArchive.h"
#include "mailread/MimeMessageReader.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace korvessa::test;

namespace {

// name becomes the test-name suffix through the lambda at instantiation; mail holds the raw bytes
// written to disk.
struct BodyCase {
    const char* name;
    QByteArray mail;
};

class MalformedMail : public ::testing::TestWithParam<BodyCase> {};

// Each malformed mail is written to a temporary file and read with empty options. Its body must
// come back as the two CRLF lines, typed as plain text.
TEST_P(MalformedMail, KeepsItsBodyAsPlainText) {
    QTemporaryDir dir;
    const QString path = dir.filePath("m.eml");
    writeAll(path, GetParam().mail);
    const auto input = readMessageForArchive(path, {});
    ASSERT_TRUE(input);
    EXPECT_EQ(input->record.MailBody, QStringLiteral("本文です\r\n二行目\r\n"));
    EXPECT_EQ(input->record.mDatType, MDatType::PlainText);
}

// Shared header for every case; each case appends its own Content-Type (or none) and the blank
// line ending the header.
const QByteArray kHead = "From: a@example.jp\r\nSubject: s\r\nDate: Fri, 15 May 2026 10:00:00 +0900\r\n";
// Three mails whose body structure is unusable: a type with no subtype, no Content-Type at all,
// and a multipart whose boundary never occurs. All must still read as plain text.
INSTANTIATE_TEST_SUITE_P(
    Rfc2045Defaults, MalformedMail,
    ::testing::Values(
        BodyCase{"type_without_subtype", kHead + "Content-Type: text; charset=utf-8\r\n\r\n本文です\r\n二行目\r\n"},
        BodyCase{"no_content_type_at_all", kHead + "\r\n本文です\r\n二行目\r\n"},
        BodyCase{"boundary_never_appears",
                 kHead + "Content-Type: multipart/mixed; boundary=\"zzz\"\r\n\r\n本文です\r\n二行目\r\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The second part has the unknown type "foo" and an encoded-word name. It must still count as an
// attachment, with its name expected as "見積.bin".
TEST(MalformedMail, AttachmentOfUnknownTypeKeepsItsName) {
    MimeMessageReader reader;
    ASSERT_TRUE(reader.loadBytes(kHead +
                                 "Content-Type: multipart/mixed; boundary=zzz\r\n\r\n--zzz\r\n"
                                 "Content-Type: text/plain\r\n\r\nx\r\n--zzz\r\n"
                                 "Content-Type: foo; name=\"=?UTF-8?B?6KaL56mN?=.bin\"\r\n\r\ndata\r\n--zzz--\r\n"));
    const QVector<MimeLeafPart> leaves = reader.leafParts();
    ASSERT_EQ(leaves.size(), 2);
    EXPECT_TRUE(leaves[1].isAttachment);
    EXPECT_EQ(leaves[1].fileName, QStringLiteral("見積.bin"));
}

}  // namespace
