// The archive list: rows of MAIL_VIEW newest first, the title-click toggle,
// rows fetched a batch at a time with only the start of each body.
#include "archive/ArchiveTable.h"
#include "archive/ListControls.h"
#include "archive/ListIndexes.h"
#include "tests/archive/ArchiveTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QSqlError>
#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace korvessa::test;

namespace {

struct TestMail {
    const char* id;
    const char* date;
    const char* subject;
};

class ArchiveList : public ::testing::Test {
protected:
    // The mails are added in neither date nor subject order; each body of 300 characters is longer
    // than the head the list carries.
    void SetUp() override {
        ASSERT_TRUE(archive.ready()) << archive.creationError().toStdString();
        addMails({{"<b@x>", "Tue, 30 Apr 2024 09:00:00 +0900", "さ件名"},
                  {"<c@x>", "Wed, 01 May 2024 13:45:00 +0900", "あ件名"},
                  {"<a@x>", "Mon, 29 Apr 2024 23:59:59 +0900", "か件名"}},
                 QString(300, u'本') + "\r\n");
    }

    // Each mail in a file named after its id's local part.
    void addMails(std::initializer_list<TestMail> mails, const QString& body) {
        MessageRegistrar registrar(archive.db());
        for (const TestMail& m : mails) {
            const QString id = QString::fromLatin1(m.id);
            // The file name is the id's local part: "<b@x>" gives mid(1, 2 - 1), that is "b", and
            // so "b.eml".
            const QString path = writeMail(archive.folder(), id.mid(1, id.indexOf(u'@') - 1) + ".eml", id, m.date,
                                           QString::fromUtf8(m.subject), body);
            ASSERT_FALSE(registrar.registerMessage(readForRegistration(path)).failed());
        }
    }

    // Reads a column of every row through the model; the row count covers only rows the model
    // knows so far.
    QStringList column(int c) {
        QStringList values;
        ArchiveListModel& model = table().model();
        for (int row = 0; row < model.rowCount(); ++row) values << model.index(row, c).data().toString();
        return values;
    }

    ArchiveTable& table() { return archive.dataModule().FDTbl1(); }

    TestArchive archive;
};

TEST_F(ArchiveList, OpensNewestFirstWithTheTenColumns) {
    ASSERT_TRUE(table().tryOpen()) << table().lastError().toStdString();
    EXPECT_TRUE(table().hasRows());
    EXPECT_EQ(table().model().columnCount(), 10);
    EXPECT_EQ(column(0), (QStringList{"<c@x>", "<b@x>", "<a@x>"}));
    // Column 1 writes the hour without a leading zero, as in "9:00:00".
    EXPECT_EQ(column(1), (QStringList{"2024/05/01 13:45:00", "2024/04/30 9:00:00", "2024/04/29 23:59:59"}));
    EXPECT_EQ(column(8), (QStringList{"c.eml", "b.eml", "a.eml"}));
    // Only the start of a body travels with the list.
    EXPECT_EQ(column(9)[0], QString(kBodyHeadLength, u'本'));
    const std::optional<ArchiveKey> key = table().keyAt(0);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->Message_ID, "<c@x>");
    EXPECT_EQ(key->Message_Date, QDateTime(QDate(2024, 5, 1), QTime(13, 45)));
    EXPECT_EQ(table().fieldAt(1, "message_subject").toString(), QStringLiteral("さ件名"));
    // A row past the end gives no key.
    EXPECT_FALSE(table().keyAt(3));
}

// The direction flips with every click, whichever column is clicked: the first click sorts
// descending, the second ascending, and so on, while srtcnum counts the clicks.
TEST_F(ArchiveList, TitleClicksAlternateDirectionAcrossColumns) {
    ASSERT_TRUE(table().tryOpen());
    ListSortToggle toggle;
    QString error;
    struct Click {
        const char* field;
        const char* expression;
        QStringList ids;
    };
    const Click clicks[] = {
        {"MESSAGE_SUBJECT", "MESSAGE_SUBJECT:D", {"<b@x>", "<a@x>", "<c@x>"}},
        {"MESSAGE_DATE", "MESSAGE_DATE:A", {"<a@x>", "<b@x>", "<c@x>"}},
        {"MESSAGE_DATE", "MESSAGE_DATE:D", {"<c@x>", "<b@x>", "<a@x>"}},
        {"MESSAGE_FILENAME", "MESSAGE_FILENAME:A", {"<a@x>", "<b@x>", "<c@x>"}},
        {"MAILBODY", "MAILBODY:D", {"<c@x>", "<b@x>", "<a@x>"}},
    };
    int clicked = 0;
    for (const Click& click : clicks) {
        ASSERT_TRUE(toggle.DBGrid1TitleClick(table(), click.field, &error)) << error.toStdString();
        EXPECT_EQ(toggle.srtcnum(), ++clicked);
        EXPECT_EQ(table().indexFieldNames(), click.expression);
        // All bodies are equal, so MAILBODY is checked only for its row count.
        if (QString(click.field) != "MAILBODY") EXPECT_EQ(column(0), click.ids) << click.expression;
        else EXPECT_EQ(column(0).size(), 3);
    }
    // A field the view lacks: the error's text, the order and counter stay.
    EXPECT_FALSE(toggle.DBGrid1TitleClick(table(), "NO_SUCH_FIELD", &error));
    EXPECT_EQ(error, "Field 'NO_SUCH_FIELD' not found");
    EXPECT_EQ(toggle.srtcnum(), clicked);
    EXPECT_EQ(table().indexFieldNames(), "MAILBODY:D");

    // The order belongs to the table: it survives closing and opening.
    ASSERT_TRUE(toggle.DBGrid1TitleClick(table(), "MESSAGE_SUBJECT", &error));
    table().close();
    EXPECT_FALSE(table().isOpen());
    ASSERT_TRUE(table().tryOpen());
    EXPECT_EQ(table().indexFieldNames(), "MESSAGE_SUBJECT:A");
    EXPECT_EQ(column(0), (QStringList{"<c@x>", "<a@x>", "<b@x>"}));
}

TEST_F(ArchiveList, FilterNarrowsTheRowsUntilRemoved) {
    // The filter's value is bound to the "?", and the filter holds until removeFilter and a new
    // open.
    table().setFilter("MESSAGE_SUBJECT = ?", {QStringLiteral("さ件名")});
    ASSERT_TRUE(table().tryOpen());
    EXPECT_TRUE(table().isFiltered());
    EXPECT_EQ(column(0), QStringList{"<b@x>"});
    table().removeFilter();
    table().open();
    EXPECT_EQ(column(0).size(), 3);
}

TEST_F(ArchiveList, OpeningAClosedConnectionConnectsFirst) {
    archive.dataModule().disconnect();
    EXPECT_FALSE(archive.dataModule().isConnected());
    // tryOpen on a closed connection connects first, and then opens.
    EXPECT_TRUE(table().tryOpen());
    EXPECT_TRUE(archive.dataModule().isConnected());
}

TEST_F(ArchiveList, LargeArchiveIsReadAPageAtATime) {
    // The 1000 bulk rows are older than the three mails from SetUp, so rows 0 to 2 stay those
    // mails and row 3 is <bulk999>.
    addBulkRows(archive.db(), 1000);
    ASSERT_TRUE(table().tryOpen());
    ArchiveListModel& model = table().model();
    EXPECT_LE(model.heldRows(), ArchiveListModel::kPageRows) << "only the first rows are read";
    ASSERT_TRUE(waitUntilCounted(model));
    EXPECT_EQ(model.rowCount(), 1003);
    EXPECT_LE(model.heldRows(), ArchiveListModel::kPageRows) << "counting reads no rows into the list";
    EXPECT_EQ(table().fieldAt(1002, "MESSAGE_ID").toString(), "<bulk0>") << "the oldest, read from the end";
    // Row 500 is <bulk502>: 999 minus the 497 bulk rows that come before it in date order.
    EXPECT_EQ(model.index(500, 0).data().toString(), "<bulk502>");
    // Jumping to the end and back keeps at most three pages held.
    EXPECT_LE(model.heldRows(), 3 * ArchiveListModel::kPageRows);
}

// The indexes an archive may have: those this program creates, only the
// raw table's file-name indexes (an archive of an earlier version), none (an
// archive made elsewhere).
enum class Indexes { Ordered, FileNameOnly, None };

// As an archive made before the table of index rows without a raw row.
void dropMissingRawRowTable(const QSqlDatabase& db) {
    QSqlQuery query(db);
    // The triggers are dropped before the table they write to, which could not be dropped while
    // they still used it.
    for (const char* statement : {"DROP TRIGGER Message_IdxTbl_Raw_Missing", "DROP TRIGGER Message_DatTBL_Raw_Missing",
                                  "DROP TABLE Raw_Missing"})
        ASSERT_TRUE(query.exec(statement)) << statement << ": " << query.lastError().text().toStdString();
    ASSERT_FALSE(listIndexKinds(db).missingRawRows);
}

// Ordered leaves the archive as created; both other kinds also drop Raw_Missing and the order
// indexes; FileNameOnly then adds back only the two upper-case file-name indexes on the raw table.
void keepOnly(const QSqlDatabase& db, Indexes indexes) {
    if (indexes == Indexes::Ordered) return;
    dropMissingRawRowTable(db);
    QSqlQuery query(db);
    // RDB$ names are fixed-width and padded, so they are trimmed before being used in DROP INDEX;
    // the "IX_IDX_DATE" indexes are kept.
    ASSERT_TRUE(query.exec("select trim(RDB$INDEX_NAME) from RDB$INDICES where RDB$INDEX_NAME containing 'DATE_' "
                           "and RDB$INDEX_NAME not starting with 'IX_IDX_DATE'"));
    QStringList names;
    while (query.next()) names << query.value(0).toString();
    // The number found must match orderIndexCount(), so every order index is gone before the test
    // goes on.
    ASSERT_EQ(names.size(), orderIndexCount());
    for (const QString& name : names) ASSERT_TRUE(query.exec("DROP INDEX " + name)) << name.toStdString();
    ASSERT_FALSE(listIndexKinds(db).dateTieBreaks);
    if (indexes == Indexes::FileNameOnly) {
        ASSERT_TRUE(query.exec("CREATE ASCENDING INDEX IX_Dat_FileName_A ON Message_DatTBL COMPUTED BY "
                               "(UPPER(Message_FileName))"));
        ASSERT_TRUE(query.exec("CREATE DESCENDING INDEX IX_Dat_FileName_D ON Message_DatTBL COMPUTED BY "
                               "(UPPER(Message_FileName))"));
        ASSERT_TRUE(listIndexKinds(db).fileName);
    }
}

using PagingCase = std::tuple<const char*, Indexes>;

// A list longer than what the model holds, in orders with runs of equal
// keys (short ones, and one longer than a read from the end holds), empty
// keys and messages without a raw row: wherever the grid reads, the row is
// the one the whole statement has at that place, with each kind of indexes.
class ListPaging : public ArchiveList, public ::testing::WithParamInterface<PagingCase> {
protected:
    // Makes ids <p0> to <p11999>, n = a * 100 + b with a below 120 and b below 100. Since 7919
    // shares no factor with 12000, each n gets its own minute. Every 50th sender is null and the
    // others repeat every 37 values; receivers are only 'A' or 'b', two long runs that differ in
    // case.
    static void fillArchive(const QSqlDatabase& db) {
        QSqlQuery fill(db);
        ASSERT_TRUE(fill.exec(
            "insert into Message_IdxTbl (Message_ID, Message_Date, Sender_Name, Recieve_Name, MailBody) "
            "select '<p' || n || '>', dateadd(mod(n * 7919, 12000) minute to timestamp '2020-01-01 00:00'), "
            "iif(mod(n, 50) = 0, null, 'Name' || mod(n, 37)), iif(mod(n, 11) = 0, 'b', 'A'), 'x' "
            "from (with recursive counter (n) as (select 0 from rdb$database union all select n + 1 from counter "
            "where n < 119) select a.n * 100 + b.n as n from counter a join counter b on b.n < 100 where a.n < 120)"))
            << fill.lastError().text().toStdString();
        // Some messages have no raw row, some raw rows have no file name.
        ASSERT_TRUE(fill.exec("insert into Message_DatTBL (Message_ID, Message_Date, Message_FileName) "
                              "select Message_ID, Message_Date, iif(mod(n, 29) = 0, null, 'F' || reverse(n) || '.eml') "
                              "from (select Message_ID, Message_Date, cast(substring(Message_ID from 3 for "
                              "char_length(Message_ID) - 3) as integer) as n from Message_IdxTbl where Message_ID "
                              "like '<p%') where mod(n, 31) <> 0"))
            << fill.lastError().text().toStdString();
    }
};

TEST_P(ListPaging, EveryRowIsWhereTheStatementPutsIt) {
    const auto [order, indexes] = GetParam();
    fillArchive(archive.db());
    keepOnly(archive.db(), indexes);
    QString error;
    // The statement's own full result is the reference; its ids are unique, so each row position
    // has exactly one right answer.
    ASSERT_TRUE(table().setIndexFieldNames(order, &error)) << error.toStdString();
    std::optional<QSqlQuery> all = table().selectRows(true, &error);
    ASSERT_TRUE(all) << error.toStdString();
    QStringList expected;
    while (all->next()) expected << all->value(0).toString();
    // 12000 filled rows plus the three mails from SetUp.
    ASSERT_EQ(expected.size(), 12003);
    ASSERT_EQ(QSet<QString>(expected.begin(), expected.end()).size(), expected.size());

    ASSERT_TRUE(table().tryOpen()) << table().lastError().toStdString();
    ArchiveListModel& model = table().model();
    ASSERT_TRUE(waitUntilCounted(model));
    ASSERT_EQ(model.rowCount(), expected.size());
    const int last = model.rowCount() - 1;
    QList<int> visits;
    // The visits first scroll up from the end, then jump, then read top to bottom, so the model
    // reads from both ends and drops pages; after each read no more than kHeldPages pages may be
    // held.
    for (int row = last; row > last - 3000; row -= 7) visits << row;  // the end, scrolled up
    visits << last / 2 << last / 3 << 2 * last / 3 << 9000 << 300;     // jumps
    for (int row = 0; row <= last; row += 3) visits << row;            // top to bottom
    int wrong = 0;
    for (int row : visits) {
        const std::optional<ArchiveKey> key = table().keyAt(row);
        if (!key || key->Message_ID != expected[row]) {
            // Only the first four wrong rows are reported, to keep a failure short.
            if (++wrong < 5) ADD_FAILURE() << order << " row " << row << ": " << (key ? key->Message_ID : "none").toStdString()
                                           << " instead of " << expected[row].toStdString();
        }
        ASSERT_LE(model.heldRows(), ArchiveListModel::kHeldPages * ArchiveListModel::kPageRows);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(model.lastError().isEmpty()) << model.lastError().toStdString();
}

// Builds names such as "MESSAGE_DATE_D_OrderIndexes"; the colon becomes an underscore, and the
// array must follow the enum's order.
std::string pagingCaseName(const ::testing::TestParamInfo<PagingCase>& paging) {
    const char* indexes[] = {"OrderIndexes", "FileNameIndexesOnly", "NoIndexes"};
    return QString::fromLatin1(std::get<0>(paging.param)).replace(u':', u'_').toStdString() + '_' +
           indexes[static_cast<int>(std::get<1>(paging.param))];
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ListPaging,
    ::testing::Combine(::testing::Values("MESSAGE_DATE:D", "MESSAGE_DATE:A", "RECIEVE_NAME:D", "RECIEVE_NAME:A",
                                         "SENDER_NAME:D", "SENDER_NAME:A", "MESSAGE_FILENAME:A", "MESSAGE_FILENAME:D"),
                       ::testing::Values(Indexes::Ordered, Indexes::FileNameOnly, Indexes::None)),
    pagingCaseName);

// Every writer keeps the table of index rows without a raw row, whichever
// table it writes first; an older archive gets it filled.
TEST_F(ArchiveList, IndexRowsWithoutARawRowAreKeptInTheirTable) {
    // Index rows r1 to r4 get raw rows only for r1 and r2, and r5 gets its raw row first. Deleting
    // r1's raw row, deleting r3's index row and moving r2's raw row to r4 must leave exactly r1
    // and r2 in Raw_Missing, the same list as the direct query.
    const QSqlDatabase db = archive.db();
    ASSERT_TRUE(listIndexKinds(db).missingRawRows);
    QSqlQuery query(db);
    const auto run = [&](const QString& statement) {
        ASSERT_TRUE(query.exec(statement)) << statement.toStdString() << ": " << query.lastError().text().toStdString();
    };
    const auto named = [&] {
        QStringList ids;
        EXPECT_TRUE(query.exec("select Message_ID from Raw_Missing order by Message_ID"));
        while (query.next()) ids << query.value(0).toString();
        return ids;
    };
    const auto without = [&] {
        QStringList ids;
        EXPECT_TRUE(query.exec("select Message_ID from Message_IdxTbl i where not exists (select 1 from "
                               "Message_DatTBL d where d.Message_ID = i.Message_ID and d.Message_Date = "
                               "i.Message_Date) order by Message_ID"));
        while (query.next()) ids << query.value(0).toString();
        return ids;
    };
    const QString date = QStringLiteral("timestamp '2024-05-01 10:00'");
    for (const char* id : {"<r1>", "<r2>", "<r3>", "<r4>"})
        run(QStringLiteral("insert into Message_IdxTbl (Message_ID, Message_Date) values ('%1', %2)").arg(id, date));
    run(QStringLiteral("insert into Message_DatTBL (Message_ID, Message_Date) values ('<r1>', %1)").arg(date));
    run(QStringLiteral("insert into Message_DatTBL (Message_ID, Message_Date) values ('<r2>', %1)").arg(date));
    // The raw row first, as another program may write them.
    run(QStringLiteral("insert into Message_DatTBL (Message_ID, Message_Date) values ('<r5>', %1)").arg(date));
    run(QStringLiteral("insert into Message_IdxTbl (Message_ID, Message_Date) values ('<r5>', %1)").arg(date));
    EXPECT_EQ(named(), (QStringList{"<r3>", "<r4>"}));
    run("delete from Message_DatTBL where Message_ID = '<r1>'");
    run("delete from Message_IdxTbl where Message_ID = '<r3>'");
    run("update Message_DatTBL set Message_ID = '<r4>' where Message_ID = '<r2>'");
    EXPECT_EQ(named(), without());
    EXPECT_EQ(named(), (QStringList{"<r1>", "<r2>"}));

    // The engine drops a table only when no statement of the attachment
    // has used it.
    query = QSqlQuery();
    archive.dataModule().disconnect();
    ASSERT_TRUE(archive.dataModule().connect());
    dropMissingRawRowTable(archive.db());
    QString error;
    // The table is built again from the rows already there, and holds r1 and r2 as before.
    ASSERT_TRUE(addMissingRawRowTable(archive.db(), &error)) << error.toStdString();
    EXPECT_TRUE(listIndexKinds(archive.db()).missingRawRows);
    query = QSqlQuery(archive.db());
    EXPECT_EQ(named(), (QStringList{"<r1>", "<r2>"}));
}

TEST_F(ArchiveList, EqualValuesComeByDateAndReindexGivesAnArchiveTheOrderIndexes) {
    // The three spellings of "same" are equal when case is ignored, so their dates decide: s2 (30
    // Apr), s4, s1, s3. The null subject of c comes before a's empty one, and b is filtered out.
    addMails({{"<s1@x>", "Thu, 02 May 2024 10:00:00 +0900", "same"},
              {"<s2@x>", "Tue, 30 Apr 2024 10:00:00 +0900", "SAME"},
              {"<s3@x>", "Fri, 03 May 2024 10:00:00 +0900", "Same"},
              {"<s4@x>", "Wed, 01 May 2024 10:00:00 +0900", "same"},
              {"<s5@x>", "Wed, 01 May 2024 11:00:00 +0900", "samf"}},
             QStringLiteral("本文です。\r\n"));
    QSqlQuery empty(archive.db());
    ASSERT_TRUE(empty.exec("update Message_IdxTbl set Message_Subject = '' where Message_ID = '<a@x>'"));
    ASSERT_TRUE(empty.exec("update Message_IdxTbl set Message_Subject = null where Message_ID = '<c@x>'"));
    ASSERT_TRUE(listIndexKinds(archive.db()).dateTieBreaks) << "a new archive has them";
    table().setFilter("MESSAGE_ID <> ?", {QStringLiteral("<b@x>")});
    QString error;
    ASSERT_TRUE(table().setIndexFieldNames("MESSAGE_SUBJECT:A", &error)) << error.toStdString();
    ASSERT_TRUE(table().tryOpen());
    EXPECT_EQ(column(0), (QStringList{"<c@x>", "<a@x>", "<s2@x>", "<s4@x>", "<s1@x>", "<s3@x>", "<s5@x>"}));
    // Descending reverses the whole list, including the ties by date.
    ASSERT_TRUE(table().setIndexFieldNames("MESSAGE_SUBJECT:D", &error));
    EXPECT_EQ(column(0), (QStringList{"<s5@x>", "<s3@x>", "<s1@x>", "<s4@x>", "<s2@x>", "<a@x>", "<c@x>"}));

    // Without them the order by value stays; reindex's addition brings them back.
    table().close();
    keepOnly(archive.db(), Indexes::None);
    ASSERT_TRUE(table().tryOpen());
    // Without the order indexes the ties can come in any order, so only the unique ends are
    // checked.
    EXPECT_EQ(column(0).mid(0, 1), QStringList{"<s5@x>"});
    EXPECT_EQ(column(0).mid(5), (QStringList{"<a@x>", "<c@x>"}));
    table().close();
    ASSERT_TRUE(addOrderIndexes(archive.db(), &error)) << error.toStdString();
    EXPECT_TRUE(listIndexKinds(archive.db()).dateTieBreaks);
    ASSERT_TRUE(table().tryOpen());
    EXPECT_EQ(column(0), (QStringList{"<s5@x>", "<s3@x>", "<s1@x>", "<s4@x>", "<s2@x>", "<a@x>", "<c@x>"}));
}

// The rows are counted on a second connection while the first page shows,
// on the embedded engine and on the test server.
class ListCount : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // An empty host runs on the embedded engine; the server instance is skipped when nothing
        // answers.
        const QString host = QString::fromLatin1(GetParam());
        if (!host.isEmpty() && !serverAnswers())
            GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050; start one with "
                            "scripts/test-services/firebird-server.sh start (./test.sh does)";
        archive = std::make_unique<TestArchive>(host);
        ASSERT_TRUE(archive->ready()) << archive->creationError().toStdString();
        addBulkRows(archive->db(), 1000);
    }

    ArchiveTable& table() { return archive->dataModule().FDTbl1(); }
    ArchiveListModel& model() { return table().model(); }
    QString idAt(int row) { return table().fieldAt(row, "MESSAGE_ID").toString(); }
    // Index rows of more than one page, and fewer than all of them.
    void keepNewest(int rows) {
        // Bulk row i is dated i minutes after 2020-01-01, so keepNewest(600) starts at minute 400
        // and keeps <bulk400> to <bulk999>.
        table().setFilter("MESSAGE_DATE >= ?", {QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(60 * (1000 - rows))});
    }

    std::unique_ptr<TestArchive> archive;
};

// The first page shows at once; the count then adds the remaining rows as a single insert, from
// kPageRows to 999.
TEST_P(ListCount, FirstPageShowsAtOnceAndTheCountSettlesTheRows) {
    ASSERT_TRUE(table().tryOpen()) << table().lastError().toStdString();
    // The count's result waits for the event loop: the list holds the first page.
    EXPECT_FALSE(model().rowsKnown());
    EXPECT_EQ(model().rowCount(), ArchiveListModel::kPageRows);
    EXPECT_TRUE(table().hasRows());
    EXPECT_TRUE(model().canFetchMore({}));
    EXPECT_EQ(idAt(0), "<bulk999>");
    QList<std::pair<int, int>> inserted;
    QObject::connect(&model(), &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) { inserted.append({first, last}); });
    ASSERT_TRUE(waitUntilCounted(model()));
    EXPECT_EQ(inserted, (QList<std::pair<int, int>>{{ArchiveListModel::kPageRows, 999}}));
    EXPECT_EQ(model().rowCount(), 1000);
    EXPECT_FALSE(model().canFetchMore({}));
    EXPECT_EQ(idAt(999), "<bulk0>");
    EXPECT_EQ(idAt(500), "<bulk499>");
    EXPECT_TRUE(model().lastError().isEmpty()) << model().lastError().toStdString();
}

TEST_P(ListCount, ScrollingToTheEndBeforeTheCountFindsWhereTheRowsEnd) {
    // The 600 rows take the first page, one more page and a short one; the short page ends the
    // list, and the rows are known without a count.
    keepNewest(600);
    ASSERT_TRUE(table().tryOpen()) << table().lastError().toStdString();
    int fetches = 0;
    while (model().canFetchMore({}) && fetches++ < 10) model().fetchMore({});
    EXPECT_EQ(fetches, 2) << "a page, then the short page that ends the list";
    EXPECT_TRUE(model().rowsKnown());
    EXPECT_EQ(model().rowCount(), 600);
    EXPECT_EQ(idAt(599), "<bulk400>");
    // The count no longer runs: nothing changes the rows afterwards.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(model().rowCount(), 600);
}

// Opening again with a new filter drops the running count; a count of the old rows must never
// change the new list.
TEST_P(ListCount, ACountOfRowsNoLongerShownIsDropped) {
    ASSERT_TRUE(table().tryOpen()) << table().lastError().toStdString();
    ASSERT_FALSE(model().rowsKnown());
    // A search while the whole archive is counted: its own count settles it.
    keepNewest(600);
    ASSERT_TRUE(table().tryOpen()) << table().lastError().toStdString();
    ASSERT_TRUE(waitUntilCounted(model()));
    EXPECT_EQ(model().rowCount(), 600);
    // One that fits in the first page needs no count; the one started for
    // the previous rows never arrives.
    ASSERT_TRUE(table().tryOpen());
    // Ten rows fit in the first page, so the rows are known at once; the events processed below
    // would deliver the count started at the previous open, if it were still kept.
    keepNewest(10);
    ASSERT_TRUE(table().tryOpen());
    EXPECT_TRUE(model().rowsKnown());
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(model().rowCount(), 10);
    EXPECT_EQ(idAt(9), "<bulk990>");
}

// The first click sorts MESSAGE_ID descending by text, so "<bulk9>" comes first; the running count
// still settles the rows.
TEST_P(ListCount, ASortClickWhileCountingKeepsTheCount) {
    ASSERT_TRUE(table().tryOpen()) << table().lastError().toStdString();
    ASSERT_FALSE(model().rowsKnown());
    ListSortToggle toggle;
    QString error;
    ASSERT_TRUE(toggle.DBGrid1TitleClick(table(), "MESSAGE_ID", &error)) << error.toStdString();
    EXPECT_FALSE(model().rowsKnown());
    EXPECT_EQ(idAt(0), "<bulk9>");
    ASSERT_TRUE(waitUntilCounted(model()));
    EXPECT_EQ(model().rowCount(), 1000);
    EXPECT_EQ(idAt(999), "<bulk0>") << "the last row, read from the end";
    // The next click re-orders rows already counted.
    ASSERT_TRUE(toggle.DBGrid1TitleClick(table(), "MESSAGE_ID", &error));
    EXPECT_TRUE(model().rowsKnown());
    EXPECT_EQ(model().rowCount(), 1000);
    EXPECT_EQ(idAt(0), "<bulk0>");
    EXPECT_EQ(idAt(999), "<bulk9>");
}

TEST_P(ListCount, ACountThatFailsLeavesTheListGrowingToItsEnd) {
    // Only an old row makes the condition fail: the first page reads, the count does not.
    table().setFilter("1 / iif(MESSAGE_ID = '<bulk5>', 0, 1) = ?", {1});
    ASSERT_TRUE(table().tryOpen()) << table().lastError().toStdString();
    EXPECT_FALSE(model().rowsKnown());
    // Waits up to two minutes for the count's error while still processing events.
    QDeadlineTimer patience(120000);
    while (model().lastError().isEmpty() && !patience.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_FALSE(model().lastError().isEmpty()) << "the count's error is kept";
    EXPECT_FALSE(model().rowsKnown());
    ASSERT_TRUE(model().canFetchMore({}));
    // Without a count the list still grows a page at a time; rows stay in date order, row r
    // holding bulk(999 - r).
    model().fetchMore({});
    EXPECT_EQ(model().rowCount(), 2 * ArchiveListModel::kPageRows);
    EXPECT_EQ(idAt(2 * ArchiveListModel::kPageRows - 1), "<bulk488>");
}

TEST_P(ListCount, ClosingWhileCountingLeavesNoAttachmentBehind) {
    // The count's condition is slow for the older rows (and cheap for the
    // first page and what a server sends ahead of it), so that closing comes
    // while the engine still counts.
    table().setFilter("MESSAGE_DATE > timestamp '2020-01-01 08:00' or (select count(*) from rdb$types a, rdb$types b "
                      "where MAIL_VIEW.MESSAGE_ID is not null) > ?",
                      {0});
    ASSERT_TRUE(table().tryOpen()) << table().lastError().toStdString();
    EXPECT_FALSE(model().rowsKnown());
    const auto otherAttachments = [this] {
        QSqlQuery others(archive->db());
        // Counts user attachments other than this one; the function gives -1 when no row comes
        // back.
        EXPECT_TRUE(others.exec("select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                "and MON$SYSTEM_FLAG = 0"))
            << others.lastError().text().toStdString();
        return others.next() ? others.value(0).toInt() : -1;
    };
    QDeadlineTimer patience(60000);
    while (otherAttachments() == 0 && !patience.hasExpired()) QThread::msleep(20);
    EXPECT_EQ(otherAttachments(), 1) << "the count's own connection";
    table().close();
    EXPECT_EQ(model().rowCount(), 0);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(model().rowCount(), 0);
    // Closing must end the count's attachment and keep its result from arriving.
    EXPECT_EQ(otherAttachments(), 0);
    // The archive opens again as usual.
    table().removeFilter();
    ASSERT_TRUE(table().tryOpen());
    ASSERT_TRUE(waitUntilCounted(model()));
    EXPECT_EQ(model().rowCount(), 1000);
}

INSTANTIATE_TEST_SUITE_P(Engines, ListCount, ::testing::Values("", "127.0.0.1"),
                         [](const ::testing::TestParamInfo<const char*>& engine) {
                             // The empty host is named Embedded, the server address Server.
                             return std::string(*engine.param ? "Server" : "Embedded");
                         });

TEST(ListFontSize, StepsByATenthAboveTenAndByOneBelow) {
    int size = 8;
    QList<int> larger;
    for (int i = 0; i < 14; ++i) larger << (size = largerListFontSize(size));
    // Sizes grow by one up to 20, then 20 and 22 grow by two.
    EXPECT_EQ(larger, (QList<int>{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 24}));
    const struct {
        int from;
        int to;
    } smaller[] = {{11, 9}, {12, 10}, {10, 9}, {1, 0}, {0, -1}, {24, 21}};
    for (const auto& s : smaller) EXPECT_EQ(smallerListFontSize(s.from), s.to) << s.from;
}

TEST(ListDocking, FloatingSizeIsKeptAndGivenBackWhenDocked) {
    ListDocking docking;
    int width = 500, height = 300;
    // Ending a dock in another container leaves the list floating, sets StartDocNum to 1 and keeps
    // the floating width.
    EXPECT_EQ(docking.FormEndDock(ListDocking::Container::Other, width, height), ListDocking::AfterDock::Stay);
    EXPECT_EQ(docking.StartDocNum, 1);
    EXPECT_EQ(docking.LstWidth, 500);
    // A resize while floating records the size to give back later.
    docking.FormResize(700, 320);
    EXPECT_EQ(docking.LstHeight, 320);

    // Dropped on the toolbar strip: docked size back, then a close request.
    width = height = 0;
    // width and height are written back with the kept floating size, 700 by 320.
    EXPECT_EQ(docking.FormEndDock(ListDocking::Container::ToolbarStrip, width, height),
              ListDocking::AfterDock::RequestClose);
    EXPECT_EQ(docking.StartDocNum, 0);
    EXPECT_EQ(width, 700);
    EXPECT_EQ(height, 320);
    docking.FormResize(10, 10);
    EXPECT_EQ(docking.LstWidth, 700) << "a docked list does not change the floating size";
}

}  // namespace

namespace {

TEST_F(ArchiveList, TextIsOrderedWithoutRegardToLetterCase) {
    // Three ASCII subjects in mixed case; the filter "< あ" keeps only these, leaving out the kana
    // subjects from SetUp.
    MessageRegistrar registrar(archive.db());
    for (const char* subject : {"beta", "Alpha", "GAMMA"}) {
        const QString path = writeMail(archive.folder(), QString(subject) + ".eml", QString("<%1@x>").arg(subject),
                                       "Wed, 01 May 2024 10:00:00 +0900", subject);
        ASSERT_FALSE(registrar.registerMessage(readForRegistration(path)).failed());
    }
    table().setFilter("MESSAGE_SUBJECT < ?", {QStringLiteral("あ")});
    QString error;
    ASSERT_TRUE(table().setIndexFieldNames("MESSAGE_SUBJECT:A", &error)) << error.toStdString();
    ASSERT_TRUE(table().tryOpen());
    // Column 7 is the subject; Alpha, beta, GAMMA is the order with case ignored.
    EXPECT_EQ(column(7), (QStringList{"Alpha", "beta", "GAMMA"}));
    ASSERT_TRUE(table().setIndexFieldNames("MESSAGE_SUBJECT:D", &error));
    EXPECT_EQ(column(7), (QStringList{"GAMMA", "beta", "Alpha"}));
}

}  // namespace
