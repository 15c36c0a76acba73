// A measured design study, not the archive's search: bit-sliced body
// signatures on a COPY of a `search-bench build` archive (it changes the
// file's structure; turn forced writes off on a large copy first, `gfix
// -write async`, or numbering a million rows writes for hours).
//
//   slice-probe COPY
//
// It numbers the messages and builds, for every complete block of 1024
// numbers, one row per signature bit holding the bitmap of the block's
// members that have it and one row with the members' days. Then it times,
// for the searches of search-bench, each step of a search driven by the
// candidates instead of the rows: reading and combining the slices the
// keywords need, and two ways on from there: matching the candidates by
// number and handing the matching keys to the list through a temporary
// table, or handing the candidates over and letting the list's statement
// apply the exact condition ("1 pass"). The rows found are checked against a
// full scan of the list's own statement. A second run on the same copy times
// the searches only. Figures and what they mean are in SearchBench.cpp's
// header.
#include "archive/ArchiveSearch.h"
#include "archive/ArchiveTable.h"
#include "archive/BodySignature.h"
#include "archive/ListStatements.h"
#include "archive/TDm_Ldb.h"
#include "ProcessorTime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

using namespace korvessa;

namespace {

constexpr int kBlock = 1024;
constexpr int kSliceBytes = (kBlock + 5) / 6;  // six bits per byte above 0x40, as the signature
constexpr int kBits = kBodySignatureBytes * kBodySignatureBitsPerByte;
// Each member's day (days since 1970) in four characters of six bits, so
// that candidates outside the date range are dropped before they are read.
constexpr int kDayChars = 4;
const QDate kEpoch(1970, 1, 1);

int dayAt(const QByteArray& days, int member) {
    int day = 0;
    for (int i = 0; i < kDayChars; ++i) day |= (days[member * kDayChars + i] & 0x3F) << (6 * i);
    return day;
}

void fail(const QSqlQuery& q, const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(q.lastError().text()));
    std::exit(1);
}

void exec(QSqlDatabase& db, const QString& text) {
    QSqlQuery q(db);
    db.transaction();
    if (!q.exec(text)) fail(q, qPrintable(text));
    db.commit();
}

using Bitmap = std::vector<quint64>;  // kBlock bits

Bitmap decodeSlice(const QByteArray& bytes) {
    Bitmap bits(kBlock / 64, 0);
    for (int i = 0; i < bytes.size(); ++i)
        for (int b = 0; b < 6; ++b)
            if ((bytes[i] >> b) & 1) {
                const int member = i * 6 + b;
                if (member < kBlock) bits[member / 64] |= quint64(1) << (member % 64);
            }
    return bits;
}

// Numbers the messages and builds the slices of every complete block; prints
// what the building cost per message.
int build(QSqlDatabase& db) {
    QSqlQuery built(db);
    db.transaction();
    if (!built.exec("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'SIG_SLICE'") || !built.next())
        fail(built, "built");
    const bool again = built.value(0).toInt() == 1;
    db.commit();
    if (again) {  // a second run on the same copy times the searches only
        QSqlQuery count(db);
        db.transaction();
        if (!count.exec("select count(*) from Message_IdxTbl") || !count.next()) fail(count, "count");
        const int blocks = count.value(0).toInt() / kBlock;
        db.commit();
        return blocks;
    }
    exec(db, "ALTER TABLE Message_IdxTbl ADD Msg_No INTEGER");
    exec(db, "CREATE SEQUENCE Msg_No_Seq");
    exec(db, "UPDATE Message_IdxTbl SET Msg_No = NEXT VALUE FOR Msg_No_Seq - 1");
    exec(db, "CREATE UNIQUE INDEX IX_Idx_Msg_No ON Message_IdxTbl (Msg_No)");
    exec(db, QStringLiteral("CREATE TABLE Sig_Slice (Bit_No SMALLINT NOT NULL, Block_No INTEGER NOT NULL, "
                            "Members VARCHAR(%1) CHARACTER SET OCTETS NOT NULL, PRIMARY KEY (Bit_No, Block_No))")
                 .arg(kSliceBytes));
    exec(db, QStringLiteral("CREATE TABLE Sig_Block (Block_No INTEGER NOT NULL PRIMARY KEY, "
                            "Days VARCHAR(%1) CHARACTER SET OCTETS NOT NULL)")
                 .arg(kBlock * kDayChars));
    exec(db, "CREATE GLOBAL TEMPORARY TABLE Search_Cand (Msg_No INTEGER NOT NULL PRIMARY KEY) ON COMMIT PRESERVE "
             "ROWS");
    exec(db, "CREATE GLOBAL TEMPORARY TABLE Search_Hit (Message_ID VARCHAR(256) NOT NULL, Message_Date TIMESTAMP "
             "NOT NULL, PRIMARY KEY (Message_ID, Message_Date)) ON COMMIT PRESERVE ROWS");
    QSqlQuery count(db);
    db.transaction();
    if (!count.exec("select count(*) from Message_IdxTbl") || !count.next()) fail(count, "count");
    const int messages = count.value(0).toInt();
    db.commit();
    const int blocks = messages / kBlock;
    double cpu = 0, elapsed = 0;
    long rows = 0;
    for (int block = 0; block < blocks; ++block) {
        const double cpuStart = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        db.transaction();
        QSqlQuery read(db);
        read.setForwardOnly(true);
        read.prepare("select Msg_No, Body_Sig, Message_Date from Message_IdxTbl where Msg_No between ? and ?");
        read.addBindValue(block * kBlock);
        read.addBindValue(block * kBlock + kBlock - 1);
        if (!read.exec()) fail(read, "read signatures");
        std::vector<QByteArray> slices(kBits, QByteArray(kSliceBytes, 0x40));
        std::vector<bool> used(kBits, false);
        // A number no message kept (a rolled-back registration) has day 0,
        // which every range excludes.
        QByteArray days(kBlock * kDayChars, 0x40);
        while (read.next()) {
            const int member = read.value(0).toInt() - block * kBlock;
            const qint64 day = kEpoch.daysTo(read.value(2).toDateTime().date());
            for (int i = 0; i < kDayChars; ++i)
                days[member * kDayChars + i] = static_cast<char>(0x40 | ((day >> (6 * i)) & 0x3F));
            const QByteArray sig = read.value(1).toByteArray();
            for (int byte = 0; byte < sig.size(); ++byte) {
                const int v = sig[byte] & 0x3F;
                if (!v) continue;
                for (int b = 0; b < 6; ++b)
                    if ((v >> b) & 1) {
                        const int bit = byte * 6 + b;
                        slices[bit][member / 6] = static_cast<char>(slices[bit][member / 6] | (1 << (member % 6)));
                        used[bit] = true;
                    }
            }
        }
        QSqlQuery blockRow(db);
        blockRow.prepare("insert into Sig_Block (Block_No, Days) values (?, ?)");
        blockRow.addBindValue(block);
        blockRow.addBindValue(days);
        if (!blockRow.exec()) fail(blockRow, "insert block");
        QSqlQuery insert(db);
        insert.prepare("insert into Sig_Slice (Bit_No, Block_No, Members) values (?, ?, ?)");
        for (int bit = 0; bit < kBits; ++bit) {
            if (!used[bit]) continue;
            insert.addBindValue(bit);
            insert.addBindValue(block);
            insert.addBindValue(slices[bit]);
            if (!insert.exec()) fail(insert, "insert slice");
            ++rows;
        }
        db.commit();
        cpu += cpuSeconds() - cpuStart;
        elapsed += clock.nsecsElapsed() / 1e9;
    }
    std::printf("built %d blocks of %d (%ld slice rows): processor %.2f s, elapsed %.2f s, per message %.0f us "
                "processor\n",
                blocks, kBlock, rows, cpu, elapsed, cpu / std::max(1, blocks * kBlock) * 1e6);
    return blocks;
}

// The bits each line needs.
std::vector<std::vector<int>> lineBits(const QStringList& lines) {
    std::vector<std::vector<int>> out;
    for (const QString& line : lines) {
        std::set<int> bits;
        for (const QString& word : line.split(QRegularExpression(QStringLiteral("[ \u3000]")), Qt::SkipEmptyParts))
            for (const auto& [byte, mask] : requiredSignatureBits(word))
                for (int b = 0; b < 6; ++b)
                    if ((mask >> b) & 1) bits.insert(byte * 6 + b);
        out.emplace_back(bits.begin(), bits.end());
    }
    return out;
}

struct Steps {
    double slices = 0, fetch = 0, handOff = 0, list = 0, total = 0;
    int candidates = 0, matches = 0, listed = 0;
};

// Empties a temporary table and fills it with `rows`; returns the processor
// time it took.
double refill(QSqlDatabase& db, const QString& tableAndColumns, const std::vector<QVariantList>& rows) {
    const double start = cpuSeconds();
    db.transaction();
    QSqlQuery clear(db);
    if (!clear.exec(QStringLiteral("delete from ") + tableAndColumns.section(u' ', 0, 0))) fail(clear, "clear");
    QSqlQuery put(db);
    if (!rows.empty())
        put.prepare(QStringLiteral("insert into %1 values (%2)")
                        .arg(tableAndColumns, QStringList(rows.front().size(), QStringLiteral("?")).join(u',')));
    for (const QVariantList& row : rows) {
        for (const QVariant& value : row) put.addBindValue(value);
        if (!put.exec()) fail(put, "fill");
    }
    db.commit();
    return cpuSeconds() - start;
}

// The candidates' numbers into a temporary table, and the list's statement
// over them with the search's exact condition: every candidate is visited
// once.
void onePass(QSqlDatabase& db, const std::vector<int>& candidates, const SearchConditions& c, Steps& s) {
    std::vector<QVariantList> numbers;
    for (int n : candidates) numbers.push_back({n});
    s.handOff = refill(db, QStringLiteral("Search_Cand (Msg_No)"), numbers);
    const double listStart = cpuSeconds();
    db.transaction();
    const SqlCondition exact = sqlCondition(c, false);
    const ListStatement rows =
        ListStatements(ListOrder{}, exact.where, exact.values, ListIndexKinds{.fileName = true}).all();
    QString statement = rows.text;
    statement.replace(
        QStringLiteral("from MAIL_VIEW"),
        QStringLiteral(
            "from (select i.Message_ID as MESSAGE_ID, i.Message_Date as MESSAGE_DATE, i.Account_Key as ACCOUNT_KEY, "
            "i.Sender_Name as SENDER_NAME, i.Sender_Address as SENDER_ADDRESS, i.Recieve_Name as RECIEVE_NAME, "
            "i.Recieve_Address as RECIEVE_ADDRESS, i.Message_Subject as MESSAGE_SUBJECT, d.Message_FileName as "
            "MESSAGE_FILENAME, i.MailBody as MAILBODY from Search_Cand h left join Message_IdxTbl i on i.Msg_No = "
            "h.Msg_No left join Message_DatTBL d on d.Message_ID = i.Message_ID and d.Message_Date = "
            "i.Message_Date) MAIL_VIEW"));
    QSqlQuery list(db);
    list.setForwardOnly(true);
    list.prepare(statement);
    for (const QVariant& v : rows.values) list.addBindValue(v);
    if (!list.exec()) fail(list, "one-pass list");
    while (list.next()) ++s.listed;
    db.commit();
    s.matches = s.listed;
    s.list = cpuSeconds() - listStart;
}

Steps search(QSqlDatabase& db, int blocks, const SearchConditions& c, bool singlePass) {
    Steps s;
    const double start = cpuSeconds();
    db.transaction();
    // 1. The slices of the needed bits, combined per block.
    const std::vector<std::vector<int>> lines = lineBits(c.bodyLines);
    std::set<int> needed;
    for (const auto& bits : lines) needed.insert(bits.begin(), bits.end());
    QStringList marks;
    for (int bit : needed) marks << QString::number(bit);
    QSqlQuery read(db);
    read.setForwardOnly(true);
    if (!read.exec(QStringLiteral("select Bit_No, Block_No, Members from Sig_Slice where Bit_No in (%1)")
                       .arg(marks.join(u','))))
        fail(read, "read slices");
    std::map<std::pair<int, int>, Bitmap> slice;  // (bit, block)
    while (read.next()) slice[{read.value(0).toInt(), read.value(1).toInt()}] = decodeSlice(read.value(2).toByteArray());
    // The days of the blocks' members: a candidate whose day is outside the
    // range is not read (the range's edge days are kept: the exact condition
    // decides them).
    QSqlQuery dayRows(db);
    dayRows.setForwardOnly(true);
    if (!dayRows.exec("select Block_No, Days from Sig_Block")) fail(dayRows, "days");
    std::vector<QByteArray> blockDays(blocks);
    while (dayRows.next()) blockDays[dayRows.value(0).toInt()] = dayRows.value(1).toByteArray();
    const qint64 firstDay = kEpoch.daysTo(c.fromDate) - 1, lastDay = kEpoch.daysTo(c.toDate) + 1;
    std::vector<int> candidates;
    const Bitmap none(kBlock / 64, 0);
    for (int block = 0; block < blocks; ++block) {
        Bitmap result(kBlock / 64, c.join == KeywordJoin::And ? ~quint64(0) : 0);
        for (const auto& bits : lines) {
            Bitmap line(kBlock / 64, ~quint64(0));
            for (int bit : bits) {
                const auto found = slice.find({bit, block});
                const Bitmap& b = found == slice.end() ? none : found->second;
                for (int w = 0; w < kBlock / 64; ++w) line[w] &= b[w];
            }
            for (int w = 0; w < kBlock / 64; ++w)
                result[w] = c.join == KeywordJoin::And ? result[w] & line[w] : result[w] | line[w];
        }
        for (int w = 0; w < kBlock / 64; ++w)
            for (quint64 word = result[w]; word; word &= word - 1) {
                const int member = w * 64 + __builtin_ctzll(word);
                const int day = dayAt(blockDays[block], member);
                if (day >= firstDay && day <= lastDay) candidates.push_back(block * kBlock + member);
            }
    }
    // The incomplete last block is read whole.
    QSqlQuery tail(db);
    tail.setForwardOnly(true);
    tail.prepare("select Msg_No from Message_IdxTbl where Msg_No >= ?");
    tail.addBindValue(blocks * kBlock);
    if (!tail.exec()) fail(tail, "tail");
    while (tail.next()) candidates.push_back(tail.value(0).toInt());
    s.candidates = static_cast<int>(candidates.size());
    s.slices = cpuSeconds() - start;

    if (singlePass) {
        db.commit();
        onePass(db, candidates, c, s);
        s.total = cpuSeconds() - start;
        return s;
    }
    // 2. The candidates by number, with the search's exact condition.
    const double fetchStart = cpuSeconds();
    const SqlCondition exact = sqlCondition(c, false);
    constexpr int kBatch = 256;
    QSqlQuery fetch(db);
    fetch.setForwardOnly(true);
    // IIF keeps the engine from walking the date index for the range: the
    // numbers are what drive this read.
    fetch.prepare(QStringLiteral("select Message_ID, Message_Date from Message_IdxTbl where Msg_No in (%1) and "
                                 "IIF(%2, TRUE, FALSE)")
                      .arg(QStringList(kBatch, QStringLiteral("?")).join(u','), exact.where));
    std::vector<std::pair<QString, QDateTime>> keys;
    for (size_t at = 0; at < candidates.size(); at += kBatch) {
        for (int i = 0; i < kBatch; ++i)
            fetch.addBindValue(at + i < candidates.size() ? candidates[at + i] : -1);
        for (const QVariant& v : exact.values) fetch.addBindValue(v);
        if (!fetch.exec()) fail(fetch, "fetch");
        while (fetch.next()) keys.emplace_back(fetch.value(0).toString(), fetch.value(1).toDateTime());
    }
    s.matches = static_cast<int>(keys.size());
    s.fetch = cpuSeconds() - fetchStart;
    db.commit();

    // 3. The keys into the temporary table the list joins.
    std::vector<QVariantList> hits;
    for (const auto& [id, date] : keys) hits.push_back({id, date});
    s.handOff = refill(db, QStringLiteral("Search_Hit (Message_ID, Message_Date)"), hits);

    // 4. The list's read of every row: its statement over the view, driven
    // by the hits (the view named as the list names it).
    const double listStart = cpuSeconds();
    db.transaction();
    QSqlQuery list(db);
    list.setForwardOnly(true);
    const QString source = QStringLiteral(
        "(select v.* from Search_Hit h left join MAIL_VIEW v on v.MESSAGE_ID = h.Message_ID and "
        "v.MESSAGE_DATE = h.Message_Date) MAIL_VIEW");
    QString statement = ListStatements(ListOrder{}, QString(), {}, ListIndexKinds{.fileName = true}).all().text;
    statement.replace(QStringLiteral("from MAIL_VIEW"), QStringLiteral("from ") + source);
    if (!list.exec(statement)) fail(list, "list");
    while (list.next()) ++s.listed;
    db.commit();
    s.list = cpuSeconds() - listStart;
    s.total = cpuSeconds() - start;
    return s;
}

int fullScanCount(ArchiveTable& table, const SearchConditions& c) {
    const SqlCondition sql = sqlCondition(c, false);
    table.setFilter(sql.where, sql.values);
    QString error;
    std::optional<QSqlQuery> rows = table.selectRows(true, &error);
    int n = 0;
    while (rows && rows->next()) ++n;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: slice-probe COPY\n");
        return 2;
    }
    bool terminate = false;
    TDm_Ldb dataModule(AppFolders::forRunningProgram(), terminate);
    dataModule.writesTitleFile = false;
    dataModule.open(ConnectionTarget{QString(), QString::fromLocal8Bit(argv[1])});
    QSqlDatabase db = dataModule.FD_Message();
    const int blocks = build(db);

    SearchConditions all;
    all.fromDate = QDate(2020, 1, 1);
    all.toDate = QDate(2026, 12, 31);
    SearchConditions one = all, either = all, both = all, phrase = all;
    one.bodyLines = {QStringLiteral("見積")};
    either.bodyLines = {QStringLiteral("見積"), QStringLiteral("納期")};
    both = either;
    both.join = KeywordJoin::And;
    phrase.bodyLines = {QStringLiteral("請求書を"), QStringLiteral("meeting")};
    const std::pair<const char*, SearchConditions> searches[] = {
        {"見積", one}, {"見積 or 納期", either}, {"見積 and 納期", both}, {"請求書を or meeting", phrase}};
    ArchiveTable& table = dataModule.FDTbl1();
    for (const bool singlePass : {false, true})
    for (const auto& [name, c] : searches) {
        std::vector<Steps> runs;
        for (int round = 0; round < 3; ++round) runs.push_back(search(db, blocks, c, singlePass));
        std::sort(runs.begin(), runs.end(), [](const Steps& a, const Steps& b) { return a.total < b.total; });
        const Steps& m = runs[1];
        const int expected = fullScanCount(table, c);
        std::printf("%-22s candidates %6d, matches %5d, listed %5d (full scan %5d%s)\n"
                    "%-22s processor: slices %.3f s, fetch+match %.3f s, hand-off %.3f s, list %.3f s, total %.3f s\n",
                    singlePass ? (QByteArray("1 pass ") + name).constData() : name, m.candidates, m.matches, m.listed, expected, m.listed == expected ? ", same" : ", DIFFERENT",
                    "", m.slices, m.fetch, m.handOff, m.list, m.total);
        std::fflush(stdout);
    }
    return 0;
}
