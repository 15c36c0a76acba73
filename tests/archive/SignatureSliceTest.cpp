// The signature slices on a real archive file: built after registration and
// by reindex, they must say of every sliced member exactly what its row
// says, and every number they do not cover must still be pending.
#include "archive/ArchiveMessages.h"
#include "archive/BodySignature.h"
#include "archive/slices/SliceBuilder.h"
#include "archive/slices/SliceCoding.h"
#include "archive/slices/SliceStore.h"
#include "tests/archive/ArchiveTestSupport.h"
#include "tests/support/CliRunner.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <thread>

using namespace korvessa;
using namespace korvessa::test;

namespace {

// A small vocabulary, so that a block leaves some signature bits unused and
// both kinds of bit (with a row and without one) are checked.
const QStringList kWords = {"見積", "納期", "請求書", "お世話になっております", "ご確認ください", "会議", "議事録",
                            "release", "schedule", "Invoice", "予定", "変更", "よろしく", "資料", "送付"};

QString generatedBody(int n, int variant) {
    QString body;
    for (int w = 0; w < 3 + (n + variant) % 5; ++w) body += kWords[(n * 7 + w * 11 + variant * 5) % kWords.size()] + u' ';
    return body;
}

// The dates go back and forth, so that numbering by date differs from the
// order of registration.
RegistrationInput generatedMail(int n, int variant = 0) {
    RegistrationInput input;
    input.record.Message_ID = QStringLiteral("<gen%1@example.jp>").arg(n);
    const QDateTime date = QDateTime(QDate(2024, 1, 1), QTime(9, 0)).addSecs(qint64(n * 7919 % 4001) * 3600);
    input.record.Message_Date = date.toString(QStringLiteral("yyyy/M/d H:mm:ss"));
    input.record.Message_Subject = QStringLiteral("件名 %1").arg(n);
    input.record.MailBody = generatedBody(n, variant);
    input.record.mDatType = MDatType::PlainText;
    input.rawFile = QStringLiteral("gen%1.eml").arg(n);
    input.rawBytes = input.record.MailBody.toUtf8();
    return input;
}

// Registers mails `first` .. `last` as the import does, in batches of 50.
void registerInBatches(MessageRegistrar& registrar, int first, int last) {
    QString error, warning;
    for (int n = first; n <= last; ++n) {
        if (!registrar.inBatch()) {
            ASSERT_TRUE(registrar.beginBatch(&error)) << error.toStdString();
        }
        const RegistrationResult result = registrar.registerMessage(generatedMail(n));
        ASSERT_FALSE(result.failed()) << result.message.toStdString();
        if ((n - first) % 50 == 49 || n == last) {
            ASSERT_TRUE(registrar.commitBatch(&error, &warning)) << error.toStdString();
            ASSERT_EQ(warning, QString());
        }
    }
}

struct Row {
    QByteArray signature;  // empty for none
    bool hasSignature;
    QDate day;
};

struct ArchiveState {
    std::map<qint64, Row> rows;  // by number
    std::set<qint64> pending;
    std::map<std::pair<int, qint64>, QByteArray> slices;  // (bit, block) -> members
    std::map<qint64, QByteArray> days;                    // block -> days
    qint64 lastNumber = 0;
    qint64 completeEnd() const { return (lastNumber + 1) / kSliceBlockMembers * kSliceBlockMembers; }
};

void readInto(const QSqlDatabase& db, const QString& statement, const std::function<void(const QSqlQuery&)>& take) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
    while (query.next()) take(query);
}

ArchiveState readState(const QSqlDatabase& db) {
    ArchiveState s;
    readInto(db, "select Msg_No, Body_Sig, Message_Date from Message_IdxTbl", [&](const QSqlQuery& q) {
        s.rows[q.value(0).toLongLong()] = {q.value(1).toByteArray(), !q.value(1).isNull(), q.value(2).toDateTime().date()};
    });
    readInto(db, "select Msg_No from Sig_Pending", [&](const QSqlQuery& q) { s.pending.insert(q.value(0).toLongLong()); });
    readInto(db, "select Bit_No, Block_No, Members from Sig_Slice", [&](const QSqlQuery& q) {
        s.slices[{q.value(0).toInt(), q.value(1).toLongLong()}] = q.value(2).toByteArray();
    });
    readInto(db, "select Block_No, Days from Sig_Block",
             [&](const QSqlQuery& q) { s.days[q.value(0).toLongLong()] = q.value(1).toByteArray(); });
    readInto(db, "select gen_id(Msg_No_Seq, 0) from RDB$DATABASE",
             [&](const QSqlQuery& q) { s.lastNumber = q.value(0).toLongLong(); });
    return s;
}

// Read straight from the stored texts, as the schema describes them.
bool signatureHas(const QByteArray& signature, int bit) {
    return bit / 6 < signature.size() && (signature[bit / 6] >> (bit % 6)) & 1;
}
int dayAt(const QByteArray& days, int member) {
    int day = 0;
    for (int i = 0; i < 3; ++i) day |= (days[member * 3 + i] & 0x3F) << (6 * i);
    return day;
}

// Every number below the last complete block has left Sig_Pending unless its
// row has no signature; every number above is pending; and each complete
// block's slices and days say what its rows say.
void expectSlicesMatchRows(const QSqlDatabase& db) {
    const ArchiveState s = readState(db);
    std::set<qint64> expectedPending;
    for (const auto& [number, row] : s.rows)
        if (number >= s.completeEnd() || !row.hasSignature) expectedPending.insert(number);
    EXPECT_EQ(s.pending, expectedPending);

    constexpr int kBits = kBodySignatureBytes * kBodySignatureBitsPerByte;
    const qint64 blocks = s.completeEnd() / kSliceBlockMembers;
    for (qint64 block = 0; block < blocks; ++block) {
        ASSERT_TRUE(s.days.count(block)) << "block " << block << " has no days";
        const QByteArray& days = s.days.at(block);
        ASSERT_EQ(days.size(), kSliceBlockMembers * 3);
        int wrongBits = 0, wrongDays = 0, bitsWithoutRow = 0, bitsInUse = 0;
        for (int bit = 0; bit < kBits; ++bit) {
            const auto slice = s.slices.find({bit, block});
            bool anyMember = false;
            for (int member = 0; member < kSliceBlockMembers; ++member) {
                const auto row = s.rows.find(block * kSliceBlockMembers + member);
                // Numbers no message has any more may keep stale bits.
                if (row == s.rows.end()) continue;
                const bool has = signatureHas(row->second.signature, bit);
                anyMember = anyMember || has;
                const bool sliced = slice != s.slices.end() && (slice->second[member / 6] >> (member % 6)) & 1;
                if (has != sliced) ++wrongBits;
            }
            if (anyMember) ++bitsInUse;
            else if (slice == s.slices.end()) ++bitsWithoutRow;
        }
        for (int member = 0; member < kSliceBlockMembers; ++member) {
            const auto row = s.rows.find(block * kSliceBlockMembers + member);
            if (row != s.rows.end() && dayAt(days, member) != QDate(1970, 1, 1).daysTo(row->second.day)) ++wrongDays;
        }
        EXPECT_EQ(wrongBits, 0) << "block " << block;
        EXPECT_EQ(wrongDays, 0) << "block " << block;
        EXPECT_GT(bitsInUse, 0) << "block " << block;
        EXPECT_GT(bitsWithoutRow, 0) << "block " << block << ": a bit no member has gets no row";
    }
    EXPECT_EQ(s.days.size(), static_cast<size_t>(blocks)) << "only complete blocks are built";
}

qint64 numberOf(const QSqlDatabase& db, const QString& messageId) {
    QSqlQuery query(db);
    query.prepare("select Msg_No from Message_IdxTbl where Message_ID = ?");
    query.addBindValue(messageId);
    EXPECT_TRUE(query.exec() && query.next()) << messageId.toStdString();
    return query.value(0).toLongLong();
}

// Through registration: batches complete the first block, messages written
// over one by one complete the second with their new bodies, and rows a
// writer without signatures adds stay pending until reindex signs them.
TEST(SignatureSlices, RegistrationSlicesEveryCompleteBlock) {
    TestArchive archive;
    ASSERT_TRUE(archive.ready()) << archive.creationError().toStdString();
    ASSERT_TRUE(hasSignatureSlices(archive.db()));
    MessageRegistrar registrar(archive.db());
    registerInBatches(registrar, 1, 2040);
    ASSERT_EQ(numberOf(archive.db(), "<gen2040@example.jp>"), 2040);
    expectSlicesMatchRows(archive.db());
    EXPECT_EQ(archive.count("Sig_Block"), 1);

    addBulkRows(archive.db(), 3);  // numbers 2041 .. 2043, without signatures
    ASSERT_EQ(numberOf(archive.db(), "<bulk2>"), 2043);
    const qint64 before = numberOf(archive.db(), "<gen1@example.jp>");
    // Each overwrite tries the insert first, which uses up a number too.
    for (int n = 1; n <= 10; ++n) {
        const RegistrationResult result = registrar.registerMessage(generatedMail(n, 1));
        ASSERT_EQ(result.outcome, RegistrationOutcome::Updated) << result.message.toStdString();
        EXPECT_EQ(result.warning, QString());
    }
    EXPECT_EQ(sliceBlockOf(before), 0);
    EXPECT_EQ(numberOf(archive.db(), "<gen1@example.jp>"), 2045) << "in the block the overwrites completed";
    EXPECT_EQ(archive.count("Sig_Block"), 2);
    expectSlicesMatchRows(archive.db());

    // Signing the three renumbers them into the last block; their old
    // numbers leave Sig_Pending when their block is built again.
    archive.dataModule().disconnect();
    const CliRun reindex = runCli({"reindex", "--db", archive.path()});
    EXPECT_EQ(reindex.exitCode, 0) << reindex.err.toStdString();
    EXPECT_EQ(reindex.out, "3 bodies given a search signature\n1 blocks of signature slices built\n");
    ASSERT_TRUE(archive.dataModule().connect());
    EXPECT_GE(numberOf(archive.db(), "<bulk2>"), 2054);
    expectSlicesMatchRows(archive.db());
}

// The mail is stored whatever becomes of its block; the user hears of a
// build that failed, and the next commit builds the block.
TEST(SignatureSlices, AFailedBuildKeepsTheMailAndIsReported) {
    TestArchive archive;
    ASSERT_TRUE(archive.ready()) << archive.creationError().toStdString();
    QSqlQuery q(archive.db());
    // The next registration takes the first block's last number.
    ASSERT_TRUE(q.exec("set generator Msg_No_Seq to 1022"));
    ASSERT_TRUE(q.exec("ALTER TABLE Sig_Block ADD CONSTRAINT TEST_REFUSED CHECK (Block_No < 0)"));
    ScriptedDialogs dialogs;
    EXPECT_EQ(registerAndReport(archive.db(), generatedMail(1), dialogs).outcome, RegistrationOutcome::Stored);
    EXPECT_EQ(dialogs.statusTexts.last(), archivetext::Registered);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(archivetext::SlicesNotBuilt.arg(QString())));
    EXPECT_TRUE(dialogs.messages[0].contains("TEST_REFUSED")) << dialogs.messages[0].toStdString();
    EXPECT_EQ(archive.count("Message_IdxTbl"), 1);
    EXPECT_EQ(archive.count("Sig_Pending"), 1);
    EXPECT_EQ(archive.count("Sig_Slice"), 0);

    ASSERT_TRUE(q.exec("ALTER TABLE Sig_Block DROP CONSTRAINT TEST_REFUSED"));
    EXPECT_EQ(registerAndReport(archive.db(), generatedMail(2), dialogs).outcome, RegistrationOutcome::Stored);
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(archive.count("Sig_Block"), 1);
    expectSlicesMatchRows(archive.db());
}

// Two importers that build one block at once meet on its rows: the one
// that has to wait gives way without an error, the other's build stands.
// The block may be new, or built before and now holding numbers of a
// registration that committed late.
class ConcurrentBuild : public ::testing::TestWithParam<bool> {};

TEST_P(ConcurrentBuild, TheBuildThatWaitsGivesWayQuietly) {
    const bool builtBefore = GetParam();
    TestArchive archive;
    ASSERT_TRUE(archive.ready()) << archive.creationError().toStdString();
    MessageRegistrar registrar(archive.db());
    QSqlQuery q(archive.db());
    QString error;
    if (builtBefore) {
        registerInBatches(registrar, 1, 3);
        ASSERT_TRUE(q.exec("set generator Msg_No_Seq to 1100"));
        ASSERT_EQ(buildCompleteBlocks(archive.db(), &error), 1) << error.toStdString();
        ASSERT_TRUE(q.exec("set generator Msg_No_Seq to 3"));  // numbers taken before the build
    }
    registerInBatches(registrar, builtBefore ? 4 : 1, 5);
    // The rest of the first block went to registrations that never committed.
    ASSERT_TRUE(q.exec("set generator Msg_No_Seq to 1100"));
    const int pendingBefore = archive.count("Sig_Pending");
    const int slicesBefore = archive.count("Sig_Slice");

    QSqlDatabase other = archive.db();  // the other importer, in the midst of its build
    ASSERT_TRUE(other.transaction());
    QSqlQuery otherBuild(other);
    ASSERT_TRUE(otherBuild.exec(builtBefore ? "update Sig_Block set Days = 'days' where Block_No = 0"
                                            : "insert into Sig_Block (Block_No, Days) values (0, 'days')"));

    const QString connection = archive.db().connectionName();
    int built = -2;
    QString buildError;
    std::thread builder([&] {
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(connection, QStringLiteral("slice-builder"));
            if (db.open()) built = buildCompleteBlocks(db, &buildError);
            else buildError = db.lastError().text();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("slice-builder"));
    });
    bool waiting = false;
    {
        QSqlDatabase observer = QSqlDatabase::cloneDatabase(connection, QStringLiteral("slice-observer"));
        ASSERT_TRUE(observer.open());
        for (QDeadlineTimer patience(60000); !waiting && !patience.hasExpired(); QThread::msleep(20)) {
            QSqlQuery running(observer);
            waiting = running.exec("select count(*) from MON$STATEMENTS where MON$STATE = 1 and MON$ATTACHMENT_ID "
                                   "<> CURRENT_CONNECTION and MON$SQL_TEXT containing 'Sig_Block'")
                      && running.next() && running.value(0).toInt() > 0;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("slice-observer"));
    EXPECT_TRUE(waiting) << "the build never reached the block's row";
    ASSERT_TRUE(other.commit());
    builder.join();
    EXPECT_EQ(buildError, QString());
    EXPECT_EQ(built, 0);
    EXPECT_EQ(pendingBefore, builtBefore ? 2 : 5);
    EXPECT_EQ(archive.count("Sig_Pending"), pendingBefore) << "the numbers are the other build's to release";
    EXPECT_EQ(archive.count("Sig_Slice"), slicesBefore);

    // Had the other importer left its build half done, the next one redoes it.
    EXPECT_EQ(buildCompleteBlocks(archive.db(), &error), 1) << error.toStdString();
    expectSlicesMatchRows(archive.db());
}

INSTANTIATE_TEST_SUITE_P(SignatureSlices, ConcurrentBuild, ::testing::Values(false, true),
                         [](const auto& param) { return std::string(param.param ? "BlockBuiltBefore" : "NewBlock"); });

// An archive of an earlier version has signatures but no slices: reindex
// adds them after a question, numbers the rows by date and builds every
// complete block.
TEST(SignatureSlices, ReindexGivesAnOlderArchiveItsSlices) {
    TestArchive archive;
    ASSERT_TRUE(archive.ready()) << archive.creationError().toStdString();
    {
        QSqlQuery q(archive.db());
        for (const char* undo :
             {"DROP TRIGGER Message_IdxTbl_Pending", "DROP TRIGGER Message_IdxTbl_Numbering", "DROP TABLE Search_Hit",
              "DROP TABLE Search_Cand", "DROP TABLE Sig_Slice", "DROP TABLE Sig_Block", "DROP TABLE Sig_Pending",
              "DROP INDEX IX_Idx_Msg_No", "DROP SEQUENCE Msg_No_Seq", "ALTER TABLE Message_IdxTbl DROP Msg_No"})
            ASSERT_TRUE(q.exec(undo)) << undo << ": " << q.lastError().text().toStdString();
    }
    ASSERT_FALSE(hasSignatureSlices(archive.db()));
    {
        MessageRegistrar registrar(archive.db());
        registerInBatches(registrar, 1, 1100);
    }
    QSqlQuery unsign(archive.db());
    ASSERT_TRUE(unsign.exec("update Message_IdxTbl set Body_Sig = null where Message_ID starting with '<gen7'"));
    archive.dataModule().disconnect();

    const CliRun declined = runCli({"reindex", "--db", archive.path()}, "n\n");
    EXPECT_EQ(declined.exitCode, 0) << declined.err.toStdString();
    EXPECT_TRUE(declined.err.contains("This archive has no signature slices.")) << declined.err.toStdString();
    EXPECT_EQ(declined.out, "111 bodies given a search signature\narchive left without signature slices\n");
    ASSERT_TRUE(archive.dataModule().connect());
    EXPECT_FALSE(hasSignatureSlices(archive.db()));
    archive.dataModule().disconnect();

    const CliRun agreed = runCli({"reindex", "--yes", "--db", archive.path()});
    EXPECT_EQ(agreed.exitCode, 0) << agreed.err.toStdString();
    EXPECT_EQ(agreed.out, "0 bodies given a search signature\n1 blocks of signature slices built\n");
    const CliRun again = runCli({"reindex", "--db", archive.path()});
    EXPECT_EQ(again.out, "0 bodies given a search signature\n0 blocks of signature slices built\n");
    ASSERT_TRUE(archive.dataModule().connect());
    ASSERT_TRUE(hasSignatureSlices(archive.db()));
    expectSlicesMatchRows(archive.db());

    // Numbered 1 .. 1100 by date (and key between equal dates).
    QSqlQuery order(archive.db());
    ASSERT_TRUE(order.exec("select Msg_No from Message_IdxTbl order by Message_Date, Message_ID"));
    qint64 expected = 0;
    while (order.next()) ASSERT_EQ(order.value(0).toLongLong(), ++expected);
    EXPECT_EQ(expected, 1100);
}

}  // namespace
