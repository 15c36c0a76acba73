// Real mails written by others, with what their own projects expect of them.
#include "mailread/MimeMessageReader.h"
#include "mailread/RecordReader.h"
#include "tests/mailread/TokyoTime.h"
#include "tests/support/TestEnvironment.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace korvessa;
using korvessa::test::readAll;
using korvessa::test::kRubyMailFixtures;
using korvessa::test::rubyMailSample;
using korvessa::test::testData;

namespace {

// Loads into the caller's reader, so one reader serves many samples and each load replaces the
// mail before it. The load result is not checked.
BibliographicRecord recordOfSample(const QString& relative, MimeMessageReader& reader) {
    reader.loadFile(testData("eml/" + relative));
    return readRecordFields(reader, {});
}

// Returns the "files" object of an expectation file, keyed by sample path. An unreadable or
// invalid file gives an empty object, and its loop then checks nothing.
QJsonObject expectations(const char* file) {
    return QJsonDocument::fromJson(readAll(testData(QStringLiteral("eml/expected/") + QString::fromLatin1(file))))
        .object()
        .value("files")
        .toObject();
}

// The expectation files give message IDs without the angle brackets that the record keeps.
QString withBrackets(const QString& id) {
    return u'<' + id + u'>';
}

TEST(SampleMails, EveryFileReadsWithoutCrashing) {
    int files = 0;
    // Walks every file under the data folder, in all subfolders.
    QDirIterator it(testData("eml"), QDir::Files, QDirIterator::Subdirectories);
    MimeMessageReader reader;
    while (it.hasNext()) {
        const QString path = it.next();
        // The expectation files sit in the same tree and are not mails.
        if (path.endsWith(".json")) continue;
        reader.loadFile(path);
        const BibliographicRecord record = readRecordFields(reader, {});
        (void)reader.leafParts();
        ++files;
        // A file that parsed as a mail with a From header yields its sender.
        if (reader.isLoaded() && reader.headerValue("From").contains(u'@')) {
            EXPECT_FALSE(record.Sender_Address.isEmpty()) << path.toStdString();
        }
    }
    // More than 50 files must be found, so a missing or misplaced data folder fails instead of
    // passing with nothing read.
    EXPECT_GT(files, 50);
}

TEST(SampleMails, AgreeWithTheDecodedValuesTheirProjectsAssert) {
    MimeMessageReader reader;
    int checked = 0;
    const QJsonObject misc = expectations("misc-tests.json");
    for (auto it = misc.begin(); it != misc.end(); ++it) {
        const QString relative = it.key();
        const QJsonObject e = it.value().toObject().value("expected").toObject();
        // Samples that are listed but not present are skipped.
        if (!QFileInfo(testData("eml/" + relative)).isFile()) continue;
        const BibliographicRecord r = recordOfSample(relative, reader);
        SCOPED_TRACE(relative.toStdString());
        if (e.contains("subject")) {
            EXPECT_EQ(r.Message_Subject, e.value("subject").toString());
            // Only subject checks count toward the total asserted at the end.
            ++checked;
        }
        if (e.contains("message_id")) {
            EXPECT_EQ(r.Message_ID, withBrackets(e.value("message_id").toString()));
        }
        if (e.contains("from") && e.value("from").isArray()) {
            EXPECT_EQ(r.Sender_Address, e.value("from").toArray().first().toString());
        }
        if (e.contains("date")) {
            // The expected date is parsed as RFC 2822, moved into local time and formatted like
            // the record, so both sides follow the same zone.
            const QDateTime expected = QDateTime::fromString(e.value("date").toString(), Qt::RFC2822Date);
            EXPECT_EQ(r.Message_Date, formatMessageDate(expected.toLocalTime()));
        }
    }

    const QJsonObject zbateson = expectations("zbateson-mail-mime-parser.json");
    for (auto it = zbateson.begin(); it != zbateson.end(); ++it) {
        const BibliographicRecord r = recordOfSample(it.key().section(u'/', 0, -1), reader);
        SCOPED_TRACE(it.key().toStdString());
        // One sample may carry several test entries, and each one is compared against the same
        // record and counted.
        for (const QJsonValue& testValue : it.value().toObject().value("tests").toObject()) {
            const QJsonObject t = testValue.toObject();
            // That parser also collapses the blanks of a folded line.
            EXPECT_EQ(r.Message_Subject.simplified(), t.value("Subject").toString());
            EXPECT_EQ(r.Sender_Name, t.value("From").toObject().value("name").toString());
            EXPECT_EQ(r.Sender_Address, t.value("From").toObject().value("email").toString());
            if (t.contains("Message-ID")) {
                EXPECT_EQ(r.Message_ID, withBrackets(t.value("Message-ID").toString()));
            }
            ++checked;
        }
    }

    const QJsonObject php = expectations("php-mime-mail-parser.json");
    for (auto it = php.begin(); it != php.end(); ++it) {
        const QJsonObject data = it.value().toObject().value("provideData").toObject();
        // Entries without provided data are skipped and not counted.
        if (data.isEmpty()) continue;
        const BibliographicRecord r = recordOfSample(it.key(), reader);
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(r.Message_Subject, data.value("subject").toString());
        // Only the first listed sender is compared.
        const QJsonObject from = data.value("from_addresses").toArray().first().toObject();
        EXPECT_EQ(r.Sender_Address, from.value("address").toString());
        // That library shows the address where a mail gives no name.
        if (from.value("display") != from.value("address")) {
            EXPECT_EQ(r.Sender_Name, from.value("display").toString());
        }
        ++checked;
    }
    // All three sources together must give more than 20 counted checks, so empty or missing
    // expectation files fail.
    EXPECT_GT(checked, 20);
}

TEST(SampleMails, JapaneseInEveryCharsetComesOutAsText) {
    MimeMessageReader reader;
    const std::pair<const char*, const char*> subjects[] = {
        {"multi_charset/japanese_iso_2022.eml", "まみむめも"},
        {"rfc2822/example14.eml", "Re: TEST \tテストテスト"},
        {"multi_charset/japanese_attachment_long_name.eml",
         "まみむめもまみむめもまみむめもまみむめもまみむめもまみむめもまみむめもまみむめもまみむめもまみむめも"},
    };
    // Subjects are compared as read, without collapsing blanks, so the second file's subject must
    // keep its tab.
    for (const auto& [file, subject] : subjects)
        EXPECT_EQ(recordOfSample(kRubyMailFixtures + QString::fromLatin1(file), reader).Message_Subject,
                  QString::fromUtf8(subject))
            << file;

    const BibliographicRecord iso = recordOfSample(kRubyMailFixtures + "multi_charset/japanese_iso_2022.eml", reader);
    EXPECT_EQ(iso.Recieve_Name, QStringLiteral("みける"));
    EXPECT_EQ(iso.Recieve_Address, QStringLiteral("raasdnil@gmail.com"));

    // The lambda loads the sample into the same reader and returns its leaf list at once.
    const auto parts = [&] {
        reader.loadFile(rubyMailSample("multi_charset/japanese_attachment.eml"));
        return reader.leafParts();
    }();
    // One body leaf and one attachment whose file name is decoded.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_FALSE(parts[0].isAttachment);
    EXPECT_TRUE(parts[1].isAttachment);
    EXPECT_EQ(parts[1].fileName, QStringLiteral("てすと.txt"));
}

}  // namespace
