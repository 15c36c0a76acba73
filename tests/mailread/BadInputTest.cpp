// Files that are not good mail: the record comes out empty or partial,
// never a crash, a hang or unbounded memory.
#include "mailread/MimeMessageReader.h"
#include "mailread/RecordReader.h"
#include "tests/support/TestEnvironment.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace korvessa;

namespace {

// Writes the bytes into a fresh temporary folder and reads them as a stored mail would be read,
// with no account list. The load result is ignored, so a failed load still yields whatever record
// the reader gives. The reader is declared after the folder, so it is destroyed first and the file
// exists for the whole read.
BibliographicRecord recordOfBytes(const QByteArray& bytes, QVector<MimeLeafPart>* parts = nullptr) {
    QTemporaryDir dir;
    const QString path = dir.filePath("mail.eml");
    test::writeAll(path, bytes);
    MimeMessageReader reader;
    reader.loadFile(path);
    if (parts) *parts = reader.leafParts();
    return readRecordFields(reader, {});
}

// A two-part mail: a text part and a base64 part named as a PDF, with an encoded-word sender and
// subject. The tests below cut it at the end of the From line, at "MIME-Version" and before the
// base64 data "AAAA".
const QByteArray kGood =
    "From: =?UTF-8?B?5bGx55Sw?= <y@example.jp>\r\nTo: Me <me@example.jp>\r\nSubject: =?UTF-8?B?5bGx55Sw?=\r\n"
    "Date: Wed, 01 May 2024 09:05:03 +0900\r\nMessage-ID: <m@x>\r\nMIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nhello\r\n"
    "--b\r\nContent-Type: application/pdf; name=\"a.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\nAAAA\r\n--b--\r\n";

TEST(BadInput, EmptyBinaryAndHeaderlessFilesGiveEmptyRecords) {
    QByteArray binary(4096, '\0');
    // New bytes on every run from the global generator, so each run tries a different binary file.
    for (char& c : binary) c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    for (const QByteArray& bytes : {QByteArray(), binary, QByteArray("\r\n\r\njust a body\r\n")})
        EXPECT_TRUE(recordOfBytes(bytes).Message_ID.isEmpty());
}

TEST(BadInput, EveryTruncationOfAGoodMailReadsWithoutCrash) {
    // Index just past the CRLF that ends the From line; shorter prefixes have no complete sender
    // header.
    const qsizetype fromLineEnd = kGood.indexOf("\r\n") + 2;
    // Every prefix from zero bytes up to the whole mail inclusive, so kGood.size() + 1 reads.
    for (qsizetype n = 0; n <= kGood.size(); ++n) {
        QVector<MimeLeafPart> parts;
        const BibliographicRecord r = recordOfBytes(kGood.left(n), &parts);
        // Cut at a line end after the From line, the sender is still there.
        if (n >= fromLineEnd && kGood.left(n).endsWith("\r\n")) {
            EXPECT_EQ(r.Sender_Address, QStringLiteral("y@example.jp")) << n;
        }
    }
}

TEST(BadInput, HeaderOnlyAndBrokenEncodingsKeepTheFieldsThatCanBeRead) {
    // Keeps the five header lines up to Message-ID, with no blank line and no body.
    const BibliographicRecord headerOnly = recordOfBytes(kGood.left(kGood.indexOf("MIME-Version")));
    EXPECT_EQ(headerOnly.Message_Subject, QStringLiteral("山田"));
    EXPECT_EQ(headerOnly.Message_Date, QStringLiteral("2024/05/01 9:05:03"));

    // Invalid base64 in From, an invalid payload in To, an unknown charset and a stray escape in
    // Subject, and an unparseable Date. The addresses still come out; the date does not.
    const BibliographicRecord broken = recordOfBytes(
        "From: =?UTF-8?B?!!!?= <y@example.jp>\r\nTo: =?iso-2022-jp?B?****?= <me@x.jp>\r\n"
        "Subject: =?X-UNKNOWN?Q?abc?= \x1b$B\r\nDate: 99 Foo 2024\r\n\r\nbody");
    EXPECT_EQ(broken.Sender_Address, QStringLiteral("y@example.jp"));
    EXPECT_EQ(broken.Recieve_Address, QStringLiteral("me@x.jp"));
    EXPECT_TRUE(broken.Message_Date.isEmpty());
}

TEST(BadInput, AFiftyMegabyteMailIsReadWithoutHoldingItsParts) {
    QByteArray big = kGood.left(kGood.indexOf("AAAA"));
    const QByteArray line = QByteArray(76, 'Q') + "\r\n";
    // Reserving once keeps the roughly 672,000 appends of 78-byte lines from reallocating again
    // and again.
    big.reserve(50 * 1024 * 1024 + 1024);
    while (big.size() < 50 * 1024 * 1024) big += line;
    // Closes the multipart after the oversized base64 body of the second part.
    big += "--b--\r\n";
    QTemporaryDir dir;
    const QString path = dir.filePath("big.eml");
    test::writeAll(path, big);
    // Frees the built copy before measuring, so only the file on disk holds the data while the
    // reader runs.
    big.clear();
    big.squeeze();

    // ru_maxrss is the peak resident size in kB. The limit of 20 * 1024 kB is 20 MiB, well under
    // the 50 MiB file.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    MimeMessageReader reader;
    ASSERT_TRUE(reader.loadFile(path));
    const BibliographicRecord r = readRecordFields(reader, {});
    EXPECT_EQ(r.Message_Subject, QStringLiteral("山田"));
    // Both leaves, the text part and the 50 MiB attachment, must still be listed.
    ASSERT_EQ(reader.leafParts().size(), 2);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // The peak did not grow by anything like the file's size.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 20 * 1024) << "kB";
}

}  // namespace
