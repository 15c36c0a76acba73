// The list's body search through the signature slices finds exactly what a
// full scan finds: across built blocks and the numbers still waiting, after
// changes the slices do not know of yet, for every way of joining keywords.
#include "archive/ArchiveSearch.h"
#include "archive/ArchiveTable.h"
#include "archive/BodySignature.h"
#include "archive/slices/SliceBuilder.h"
#include "archive/slices/SliceSearch.h"
#include "tests/archive/ArchiveTestSupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace korvessa::test;

namespace {

// More than two blocks, so that searches meet built blocks and the tail.
constexpr int kMails = 2300;
const QDateTime kFirstDate(QDate(2024, 1, 1), QTime(9, 0));

QString bodyOf(int i) {
    QString body = QStringLiteral("お世話になっております。第%1号の件です。").arg(i);
    if (i % 7 == 0) body += QStringLiteral("見積をお送りします。");
    if (i % 11 == 0) body += QStringLiteral("納期はいつでしょうか。");
    if (i % 13 == 0) body += QStringLiteral("Weekly Meeting notes.");
    return body;
}

void exec(const QSqlDatabase& db, const QString& text, const QVariantList& values = {}) {
    QSqlQuery query(db);
    query.prepare(text);
    for (const QVariant& value : values) query.addBindValue(value);
    ASSERT_TRUE(query.exec()) << text.toStdString() << ": " << query.lastError().text().toStdString();
}

class SliceSearch : public ::testing::Test {
protected:
    TestArchive archive;

    void SetUp() override {
        ASSERT_TRUE(archive.ready()) << archive.creationError().toStdString();
        QSqlDatabase db = archive.db();
        ASSERT_TRUE(db.transaction());
        for (int i = 0; i < kMails; ++i) addMail(i, bodyOf(i), true);
        ASSERT_TRUE(db.commit());
        QString error;
        ASSERT_EQ(buildCompleteBlocks(db, &error), 2) << error.toStdString();
    }

    void addMail(int i, const QString& body, bool withSignature) {
        const QString id = QStringLiteral("<s%1@x>").arg(i);
        // Six hours apart: a day holds four mails, a block about 256 days.
        const QDateTime date = kFirstDate.addSecs(qint64(i) * 6 * 3600);
        exec(archive.db(),
             "insert into Message_IdxTbl (Message_ID, Message_Date, Account_Key, Sender_Name, Sender_Address, "
             "Message_Subject, MailBody, Body_Sig) values (?, ?, 'a', ?, 's@x', ?, ?, ?)",
             {id, date, QStringLiteral("送信者%1").arg(i % 5), QStringLiteral("件名%1").arg(i % 17), body,
              withSignature ? QVariant(bodySignature(body)) : QVariant(QMetaType::fromType<QByteArray>())});
        exec(archive.db(),
             "insert into Message_DatTBL (Message_ID, Message_Date, Message_FileName, Message_FileExt, MailDat) "
             "values (?, ?, ?, '.eml', ?)",
             {id, date, QStringLiteral("%1.eml").arg(i), body.toUtf8()});
    }

    QStringList fullScan(const SearchConditions& c) {
        ArchiveTable& table = archive.dataModule().FDTbl1();
        const SqlCondition sql = sqlCondition(c, false);
        table.setFilter(sql.where, sql.values);
        return selectedIds(table);
    }

    // The list's search, checked against the full scan, in the list's order
    // and with the count the list shows.
    void expectExact(const SearchConditions& c, SliceSearchResult::Outcome way, const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(findBySlices(archive.db(), c).outcome, way);
        const QStringList expected = fullScan(c);
        ArchiveTable& table = archive.dataModule().FDTbl1();
        table.setSearch(c);
        ASSERT_TRUE(table.tryOpen()) << table.lastError().toStdString();
        // Found by the slices, the rows are counted with them.
        EXPECT_EQ(table.model().rowsKnown(), way == SliceSearchResult::Outcome::Found || expected.size() < 256);
        if (!table.model().rowsKnown()) {
            ASSERT_TRUE(waitUntilCounted(table.model()));
        }
        EXPECT_EQ(table.model().rowCount(), expected.size());
        EXPECT_EQ(selectedIds(table), expected);
        EXPECT_FALSE(expected.isEmpty()) << "a search that finds nothing proves little";
    }
};

SearchConditions body(QStringList lines, KeywordJoin join = KeywordJoin::Or, QDate from = QDate(2024, 1, 1),
                      QDate to = QDate(2025, 12, 31)) {
    SearchConditions c;
    c.fromDate = from;
    c.toDate = to;
    c.bodyLines = std::move(lines);
    c.join = join;
    return c;
}

TEST_F(SliceSearch, FindsWhatAFullScanFinds) {
    using Outcome = SliceSearchResult::Outcome;
    const struct {
        const char* what;
        SearchConditions conditions;
        Outcome way;
    } cases[] = {
        {"one keyword", body({"見積"}), Outcome::Found},
        {"either line", body({"見積", "納期"}), Outcome::Found},
        {"both lines", body({"見積", "納期"}, KeywordJoin::And), Outcome::Found},
        {"words of a line in order", body({"見積 お送り"}), Outcome::Found},
        {"Latin letters in either case", body({"meeting"}), Outcome::Found},
        // Block 1 holds the mails of about September 2024 to May 2025.
        {"dates cutting a block", body({"見積"}, KeywordJoin::Or, QDate(2024, 12, 3), QDate(2025, 1, 20)), Outcome::Found},
        {"the last day whole", body({"見積"}, KeywordJoin::Or, QDate(2024, 1, 3), QDate(2024, 1, 8)), Outcome::Found},
        // Any body holds an empty line: the slices rule nothing out.
        {"an empty line among others", body({"見積", ""}), Outcome::TooBroad},
    };
    for (const auto& c : cases) expectExact(c.conditions, c.way, c.what);

    SearchConditions withSubject = body({"納期"});
    withSubject.subject = QStringLiteral("件名3");
    expectExact(withSubject, Outcome::Found, "with the subject");
}

// Rows changed after their block was built: renumbered and waiting, taken
// out of the numbering by another writer, stored without a signature, or
// deleted. None of them may be lost or found wrongly.
TEST_F(SliceSearch, RowsChangedSinceTheBlocksWereBuilt) {
    const QSqlDatabase db = archive.db();
    const QString keyword = QStringLiteral("見積をお送りします。");
    // 5 had no keyword and now has it; 14 had it and has it no more.
    exec(db, "update Message_IdxTbl set MailBody = ?, Body_Sig = ? where Message_ID = '<s5@x>'",
         {keyword, bodySignature(keyword)});
    exec(db, "update Message_IdxTbl set MailBody = 'なし', Body_Sig = ? where Message_ID = '<s14@x>'",
         {bodySignature(QStringLiteral("なし"))});
    // A number taken away, as a writer that knows nothing of them might.
    exec(db, "update Message_IdxTbl set MailBody = ?, Msg_No = null where Message_ID = '<s20@x>'", {keyword});
    exec(db, "delete from Message_IdxTbl where Message_ID = '<s21@x>'");
    addMail(kMails, keyword, false);
    exec(db, "delete from Message_IdxTbl where Message_ID = '<s28@x>'");

    const QStringList found = [&] {
        ArchiveTable& table = archive.dataModule().FDTbl1();
        table.setSearch(body({"見積"}));
        return selectedIds(table);
    }();
    EXPECT_TRUE(found.contains("<s5@x>"));
    EXPECT_FALSE(found.contains("<s14@x>"));
    EXPECT_TRUE(found.contains("<s20@x>"));
    EXPECT_TRUE(found.contains(QStringLiteral("<s%1@x>").arg(kMails)));
    EXPECT_FALSE(found.contains("<s28@x>"));
    expectExact(body({"見積"}), SliceSearchResult::Outcome::Found, "after the changes");

    // Building again takes the waiting ones in; the search stays exact.
    QString error;
    ASSERT_GE(buildCompleteBlocks(db, &error), 0) << error.toStdString();
    expectExact(body({"見積"}), SliceSearchResult::Outcome::Found, "after building again");
}

// Sorting the found rows reads them again in the new order, with the count
// the search gave.
TEST_F(SliceSearch, FoundRowsInEveryOrder) {
    ArchiveTable& table = archive.dataModule().FDTbl1();
    const SearchConditions c = body({"納期"});
    const SqlCondition sql = sqlCondition(c, false);
    for (const char* order : {"MESSAGE_SUBJECT:A", "MESSAGE_FILENAME:D", "MAILBODY:A", "MESSAGE_DATE:D"}) {
        SCOPED_TRACE(order);
        QString error;
        ASSERT_TRUE(table.setIndexFieldNames(QString::fromLatin1(order), &error)) << error.toStdString();
        table.setFilter(sql.where, sql.values);
        ASSERT_TRUE(table.tryOpen());
        ASSERT_TRUE(waitUntilCounted(table.model()));
        QStringList expected;
        for (int row = 0; row < table.model().rowCount(); ++row) expected << table.model().value(row, 0).toString();
        table.setSearch(c);
        ASSERT_TRUE(table.tryOpen());
        ASSERT_TRUE(table.model().rowsKnown());
        QStringList listed;
        for (int row = 0; row < table.model().rowCount(); ++row) listed << table.model().value(row, 0).toString();
        EXPECT_EQ(listed, expected);
    }
}

}  // namespace
