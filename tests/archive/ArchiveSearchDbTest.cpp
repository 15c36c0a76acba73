// Searches on a real archive file: exactly the right rows, in the list's order.
#include "archive/ArchiveSearch.h"
#include "archive/ArchiveTable.h"
#include "archive/BodySignatureStore.h"
#include "tests/archive/ArchiveTestSupport.h"
#include "tests/support/CliRunner.h"

#include <gtest/gtest.h>

using namespace korvessa;
using namespace korvessa::test;

namespace {

// One message to register: its Message-ID, Date header, subject, the sender name stored in the
// record, and its body.
struct Mail {
    const char* id;
    const char* date;  // local time in Japan
    const char* subject;
    const char* sender;
    const char* body;
};

// The dates sit on day boundaries: m1 falls at the first moment of May 1, m5 at the last second of
// May 4, and m6 at the last second of April 30, just outside any range that starts in May. m4
// carries a quote, percent signs and an underscore for the literal-matching tests.
const Mail kMails[] = {
    {"<m1@x>", "Wed, 01 May 2024 00:00:00 +0900", "請求書のご送付", "山田 太郎", "お世話になります。請求書を送付します。"},
    {"<m2@x>", "Wed, 01 May 2024 18:30:00 +0900", "Invoice for May", "Smith", "please find the INVOICE attached"},
    {"<m3@x>", "Thu, 02 May 2024 09:00:00 +0900", "見積のお願い", "佐藤 花子", "見積と納期をご確認ください"},
    {"<m4@x>", "Fri, 03 May 2024 10:00:00 +0900", "O'Brien: 100% off", "O'Brien", "it's 50_50 now"},
    {"<m5@x>", "Sat, 04 May 2024 23:59:59 +0900", "納期の件", "山田 次郎", "納期は来週です"},
    {"<m6@x>", "Tue, 30 Apr 2024 23:59:59 +0900", "請求 4月分", "山田 太郎", "見積 納期"},
};

class ArchiveSearchDb : public ::testing::Test {
protected:
    // A fresh archive file for each test, so the rows registered in SetUp are the only ones there.
    TestArchive archive;

    // Each mail is written to a file, read back, given its sender name and registered. The list
    // table is opened only once every row is in, so the list sees all six.
    void SetUp() override {
        ASSERT_TRUE(archive.ready()) << archive.creationError().toStdString();
        MessageRegistrar registrar(archive.db());
        // Numbers the message files m1.eml to m6.eml in the order of kMails.
        int n = 0;
        for (const Mail& m : kMails) {
            RegistrationInput input = readForRegistration(
                writeMail(archive.folder(), QStringLiteral("m%1.eml").arg(++n), QString::fromUtf8(m.id),
                          QString::fromLatin1(m.date), QString::fromUtf8(m.subject), QString::fromUtf8(m.body)));
            input.record.Sender_Name = QString::fromUtf8(m.sender);  // as the user may edit it
            ASSERT_FALSE(registrar.registerMessage(input).failed());
        }
        ASSERT_TRUE(archive.dataModule().FDTbl1().tryOpen());
    }

    // Puts the WHERE text and its bound values on the list table, then returns the Message-IDs it
    // selects, in the table's current order.
    QStringList rowsFor(const SqlCondition& sql) {
        archive.dataModule().FDTbl1().setFilter(sql.where, sql.values);
        return selectedIds(archive.dataModule().FDTbl1());
    }

    // The rows found, the same with and without the body signatures, and as
    // the list's search finds them (by the signature slices where the
    // keywords allow).
    QStringList search(const SearchConditions& conditions) {
        const QStringList withSignatures = rowsFor(sqlCondition(conditions, true));
        EXPECT_EQ(withSignatures, rowsFor(sqlCondition(conditions, false)));
        archive.dataModule().FDTbl1().setSearch(conditions);
        EXPECT_EQ(withSignatures, selectedIds(archive.dataModule().FDTbl1()));
        return withSignatures;
    }
};

// A May 2024 date range with every other condition left empty; days(1, 1) covers the single day of
// May 1.
SearchConditions days(int from, int to) {
    SearchConditions c;
    c.fromDate = QDate(2024, 5, from);
    c.toDate = QDate(2024, 5, to);
    return c;
}

// A statement the engine cannot run (the pattern is longer than the
// comparison allows) is a failure in the list and in the CLI, not an empty
// result.
TEST_F(ArchiveSearchDb, AStatementThatFailsIsReportedNotEmpty) {
    SearchConditions c = days(1, 31);
    // 9000 characters is longer than the 8191 characters that the generated LIKE casts its pattern
    // to, so the statement cannot run.
    c.subject = QString(9000, u'a');
    ArchiveTable& table = archive.dataModule().FDTbl1();
    const SqlCondition sql = sqlCondition(c, true);
    table.setFilter(sql.where, sql.values);
    // The failure must show as an unopened table with an error text, so the list can tell it apart
    // from a search that found no rows.
    EXPECT_FALSE(table.tryOpen());
    EXPECT_FALSE(table.lastError().isEmpty());
    EXPECT_FALSE(table.isOpen());

    // The list's connection is closed before the CLI opens the same archive file.
    archive.dataModule().disconnect();
    const CliRun run = runCli({"search", "--from", "2024/05/01", "--to", "2024/05/31", "--subject", c.subject, "--db",
                               archive.path()});
    // The CLI exits with 1, prefixes its error with its own name and writes no rows to standard
    // output.
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_TRUE(run.err.startsWith("korvessa-cli: ")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

// May 1 finds m1 at midnight and m2 in the evening but not m6, a second before it. The range to
// May 4 takes in m5 at 23:59:59, so the whole of the last day is searched. Rows come newest first.
TEST_F(ArchiveSearchDb, DateRangeIncludesTheWholeToDayNewestFirst) {
    EXPECT_EQ(search(days(1, 1)), (QStringList{"<m2@x>", "<m1@x>"}));
    EXPECT_EQ(search(days(1, 4)), (QStringList{"<m5@x>", "<m4@x>", "<m3@x>", "<m2@x>", "<m1@x>"}));
    EXPECT_EQ(search(days(5, 9)), QStringList());
}

TEST_F(ArchiveSearchDb, SubjectAndSenderPatterns) {
    SearchConditions c = days(1, 31);
    // Starting the range on April 1 brings m6 into every search of this test.
    c.fromDate = QDate(2024, 4, 1);
    c.subject = "*請求*";
    EXPECT_EQ(search(c), (QStringList{"<m1@x>", "<m6@x>"}));
    // "?" stands for exactly one character, here the space in "請求 4月分".
    c.subject = "請求?4月分";
    EXPECT_EQ(search(c), QStringList{"<m6@x>"});
    c.subject = "*invoice*";  // Latin letters in either case
    EXPECT_EQ(search(c), QStringList{"<m2@x>"});
    c.subject.clear();
    c.senderName = "山田*";
    // A trailing "*" matches both Yamada senders; the exact name leaves out 山田 次郎.
    EXPECT_EQ(search(c), (QStringList{"<m5@x>", "<m1@x>", "<m6@x>"}));
    c.senderName = "山田 太郎";
    EXPECT_EQ(search(c), (QStringList{"<m1@x>", "<m6@x>"}));
}

// Each of these characters is matched as itself, not as SQL syntax or a wildcard.
TEST_F(ArchiveSearchDb, QuotesPercentAndUnderscoreAreSearchedForLiterally) {
    SearchConditions c = days(1, 31);
    c.subject = "*O'Brien*";
    EXPECT_EQ(search(c), QStringList{"<m4@x>"});
    c.subject = "*100%*";
    EXPECT_EQ(search(c), QStringList{"<m4@x>"});
    c.subject = "*0% off";
    // With no leading "*" missing, a pattern that starts with "*" and has none at the end must
    // match the end of the subject; "O'Brien: 100% off" ends in "0% off".
    EXPECT_EQ(search(c), QStringList{"<m4@x>"});
    c.subject = "%";  // not a wildcard: no subject is a lone percent sign
    EXPECT_EQ(search(c), QStringList());
    c.subject.clear();
    c.senderName = "O'Brien";
    EXPECT_EQ(search(c), QStringList{"<m4@x>"});
    c.senderName.clear();
    c.bodyLines = {"50_50"};
    EXPECT_EQ(search(c), QStringList{"<m4@x>"});
    // Underscores in a keyword are literal, so "5__0" needs two underscores in a row and no body
    // has them.
    c.bodyLines = {"5__0"};
    EXPECT_EQ(search(c), QStringList());
    c.bodyLines = {"it's"};
    EXPECT_EQ(search(c), QStringList{"<m4@x>"});
}

// With OR, m5 has only 納期, m3 and m6 have both and m1 has neither; with AND, only m3 and m6 are
// left. The rows come newest first, so m6 from April 30 comes last.
TEST_F(ArchiveSearchDb, BodyKeywordsWithOrAndAndInTheListsCurrentOrder) {
    SearchConditions c = days(1, 31);
    c.fromDate = QDate(2024, 4, 1);
    c.bodyLines = {"見積", "納期"};
    c.join = KeywordJoin::Or;
    EXPECT_EQ(search(c), (QStringList{"<m5@x>", "<m3@x>", "<m6@x>"}));
    c.join = KeywordJoin::And;
    EXPECT_EQ(search(c), (QStringList{"<m3@x>", "<m6@x>"}));
    // A space inside one line means both words, in that order; "納期 見積" in reverse order finds
    // nothing.
    c.bodyLines = {"見積 納期"};  // both words, in this order
    EXPECT_EQ(search(c), (QStringList{"<m3@x>", "<m6@x>"}));
    c.bodyLines = {"納期 見積"};
    EXPECT_EQ(search(c), QStringList());
    // A lower-case keyword finds the upper-case "INVOICE" in m2's body.
    c.bodyLines = {"invoice"};
    EXPECT_EQ(search(c), QStringList{"<m2@x>"});

    // The sort order chosen in the list survives a search.
    QString error;
    // Sorting the list by subject, descending, must carry over into the next search, which returns
    // the OR rows in that order and not newest first.
    ASSERT_TRUE(archive.dataModule().FDTbl1().setIndexFieldNames("MESSAGE_SUBJECT:D", &error)) << error.toStdString();
    c.bodyLines = {"見積", "納期"};
    c.join = KeywordJoin::Or;
    EXPECT_EQ(search(c), (QStringList{"<m6@x>", "<m3@x>", "<m5@x>"}));
}

// Kana and kanji are compared with the body as it stands, everything else
// with the upper-cased body; either way the rows are those the upper-cased
// comparison finds, next to letters that change when upper-cased.
TEST_F(ArchiveSearchDb, KeywordsWithoutCaseFindWhatTheUpperCasedBodyFinds) {
    // m7 is added only for this test, with letters whose upper-case form differs in length or
    // shape, full-width and half-width forms, and kanji.
    MessageRegistrar registrar(archive.db());
    ASSERT_FALSE(registrar
                     .registerMessage(readForRegistration(writeMail(
                         archive.folder(), "m7.eml", "<m7@x>", "Thu, 02 May 2024 12:00:00 +0900", "混在",
                         QStringLiteral("Straße ﬀ ｶﾀｶﾅ見積り ǆ\r\n納期：５月 ｐｄｆ 2024年"))))
                     .failed());
    // Each keyword is searched both ways and must give the same rows as a plain upper-cased LIKE
    // over the whole body.
    for (const char* line : {"見積", "ｶﾀｶﾅ見積", "ﬀ ｶﾀｶﾅ", "見積 納期", "納期：", "４月", "2024年", "ss", "SSE", "ＰＤＦ",
                             "ǅ", "invoice", "積見"}) {
        SearchConditions c = days(1, 31);
        c.fromDate = QDate(2024, 4, 1);
        c.bodyLines = {QString::fromUtf8(line)};
        SCOPED_TRACE(line);
        const SqlCondition sql = sqlCondition(c, true);
        // The reference statement: the same date range and bound values, with one UPPER LIKE over
        // MAILBODY in place of whatever sqlCondition built.
        const SqlCondition upperCased{QStringLiteral("MESSAGE_DATE >= ? AND MESSAGE_DATE < ? AND UPPER(MAILBODY) LIKE "
                                                     "UPPER(CAST(? AS VARCHAR(8191))) ESCAPE '\\'"),
                                      sql.values};
        EXPECT_EQ(search(c), rowsFor(upperCased));
    }
    // A line that joins half-width katakana and kanji with a later keyword still finds m7, and
    // only m7.
    SearchConditions c = days(1, 31);
    c.bodyLines = {QStringLiteral("ｶﾀｶﾅ見積 納期")};
    EXPECT_EQ(search(c), QStringList{"<m7@x>"});
}

}  // namespace

// Where summer time begins at midnight, the day's first moment is 01:00. A
// search on that day finds what it finds in UTC for the same stored times.
TEST(ArchiveSearchClockChange, DaysStartingWithAClockChangeAreSearchedWhole) {
    // This test builds its own archive, since it needs stored times that the fixture's mails do
    // not have.
    TestArchive archive;
    ASSERT_TRUE(archive.ready()) << archive.creationError().toStdString();
    MessageRegistrar registrar(archive.db());
    // Each zone's day gets three rows: one half an hour before it starts, one at 01:30 on it, and
    // one late on it.
    const char* const stored[] = {"2024/03/09 23:30:00", "2024/03/10 01:30:00", "2024/03/10 23:00:00",
                                  "2024/09/07 23:30:00", "2024/09/08 01:30:00", "2024/09/08 23:00:00"};
    int n = 0;
    for (const char* when : stored) {
        ++n;
        RegistrationInput input = readForRegistration(writeMail(
            archive.folder(), QStringLiteral("c%1.eml").arg(n), QStringLiteral("<c%1@x>").arg(n),
            QStringLiteral("Wed, 01 May 2024 10:00:00 +0900"), QStringLiteral("s")));
        // The stored date is set directly, replacing the date taken from the mail header.
        input.record.Message_Date = QString::fromLatin1(when);
        ASSERT_FALSE(registrar.registerMessage(input).failed());
    }
    ASSERT_TRUE(archive.dataModule().FDTbl1().tryOpen());
    // Runs a search for a single day and returns the Message-IDs it finds.
    const auto found = [&](const QDate& day) {
        SearchConditions c;
        c.fromDate = day;
        c.toDate = day;
        const SqlCondition sql = sqlCondition(c, true);
        archive.dataModule().FDTbl1().setFilter(sql.where, sql.values);
        return selectedIds(archive.dataModule().FDTbl1());
    };
    const std::pair<const char*, QDate> cases[] = {{"America/Havana", QDate(2024, 3, 10)},
                                                   {"America/Santiago", QDate(2024, 9, 8)}};
    // In UTC the day holds two rows. In the zone it must hold the same two, and the day before
    // must hold just the 23:30 row, so nothing is lost to the missing hour or moved into the wrong
    // day.
    for (const auto& [zone, day] : cases) {
        // tzset makes the C library read TZ again, so the zone changes within this process.
        qputenv("TZ", "UTC");
        tzset();
        const QStringList inUtc = found(day);
        EXPECT_EQ(inUtc.size(), 2) << zone;
        qputenv("TZ", zone);
        tzset();
        EXPECT_EQ(found(day), inUtc) << zone;
        EXPECT_EQ(found(day.addDays(-1)).size(), 1) << zone;
    }
    // Puts the process back on Japanese time, which the dates in the other tests assume.
    useJapaneseTime();
}

namespace {

// Reads the stored SQL text of MAIL_VIEW from the database's system relations table, so that it
// can be compared before and after the archive is opened or reindexed.
QString viewSource(const QSqlDatabase& db) {
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec("select RDB$VIEW_SOURCE from RDB$RELATIONS where RDB$RELATION_NAME = 'MAIL_VIEW'") && q.next());
    return q.value(0).toString();
}

// Counts the columns that MAIL_VIEW is defined with.
int viewColumns(const QSqlDatabase& db) {
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'MAIL_VIEW'") && q.next());
    return q.value(0).toInt();
}

}  // namespace

// An archive made elsewhere (no signature column): opening it changes
// nothing, it is searched by full scan, and the column comes only when the
// user agrees to reindex. MAIL_VIEW keeps its plain ten columns throughout.
TEST(ArchiveSearchUpgrade, ArchiveFromElsewhereIsLeftAsFound) {
    TestArchive archive;
    ASSERT_TRUE(archive.ready());
    EXPECT_EQ(viewColumns(archive.db()), 10);
    MessageRegistrar registrar(archive.db());
    ASSERT_FALSE(registrar
                     .registerMessage(readForRegistration(writeMail(archive.folder(), "a.eml", "<a@x>",
                                                                    "Wed, 01 May 2024 10:00:00 +0900", "件名",
                                                                    QStringLiteral("見積のお願い"))))
                     .failed());
    {
        QSqlQuery q(archive.db());
        // Dropping the column makes this archive look like one made without search signatures.
        ASSERT_TRUE(q.exec("ALTER TABLE Message_IdxTbl DROP Body_Sig"));
    }
    ASSERT_FALSE(hasBodySignatures(archive.db()));
    const QString view = viewSource(archive.db());

    archive.dataModule().disconnect();
    // Reopening is the step that must leave both the table and the view untouched.
    archive.dataModule().open(archive.target());
    EXPECT_FALSE(hasBodySignatures(archive.db())) << "opening alters nothing";
    EXPECT_EQ(viewSource(archive.db()), view);

    SearchConditions c;
    c.fromDate = QDate(2024, 5, 1);
    c.toDate = QDate(2024, 5, 1);
    c.bodyLines = {"見積"};
    ArchiveTable& table = archive.dataModule().FDTbl1();
    // Asks for signatures only when the column exists, then returns the first Message-ID selected,
    // or an empty string when the select fails or finds nothing.
    const auto found = [&] {
        const SqlCondition sql = sqlCondition(c, hasBodySignatures(archive.db()));
        table.setFilter(sql.where, sql.values);
        QString error;
        std::optional<QSqlQuery> rows = table.selectRows(true, &error);
        EXPECT_TRUE(rows) << error.toStdString();
        return rows && rows->next() ? rows->value(0).toString() : QString();
    };
    EXPECT_EQ(found(), "<a@x>");

    archive.dataModule().disconnect();
    // Answering "n" to the prompt leaves the archive as it was and still exits with 0.
    const CliRun declined = runCli({"reindex", "--db", archive.path()}, "n\n");
    EXPECT_EQ(declined.exitCode, 0) << declined.err.toStdString();
    EXPECT_TRUE(declined.err.contains("Add the column to Message_IdxTbl? [y/N]")) << declined.err.toStdString();
    EXPECT_EQ(declined.out, "archive left as it was\n");
    ASSERT_TRUE(archive.dataModule().connect());
    EXPECT_FALSE(hasBodySignatures(archive.db()));
    archive.dataModule().disconnect();

    // With --yes the column is added and the one body gets its signature. A second reindex finds
    // nothing left to do and reports zero.
    const CliRun agreed = runCli({"reindex", "--yes", "--db", archive.path()});
    EXPECT_EQ(agreed.exitCode, 0) << agreed.err.toStdString();
    EXPECT_EQ(agreed.out, "1 bodies given a search signature\n0 blocks of signature slices built\n");
    EXPECT_EQ(runCli({"reindex", "--db", archive.path()}).out,
              "0 bodies given a search signature\n0 blocks of signature slices built\n");
    ASSERT_TRUE(archive.dataModule().connect());
    EXPECT_TRUE(hasBodySignatures(archive.db()));
    EXPECT_EQ(viewSource(archive.db()), view);
    EXPECT_EQ(found(), "<a@x>");
}
