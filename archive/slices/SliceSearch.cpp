#include "archive/slices/SliceSearch.h"

#include "archive/BodySignature.h"
#include "archive/slices/SliceCoding.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace korvessa {
namespace {

struct Failure {
    QString error;
};

QSqlQuery run(const QSqlDatabase& db, const QString& text, const QVariantList& values = {}) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(text)) throw Failure{query.lastError().text()};
    for (const QVariant& value : values) query.addBindValue(value);
    if (!query.exec()) throw Failure{query.lastError().text()};
    return query;
}

using BitGroup = std::vector<int>;

BitGroup bitsOfLines(const QStringList& lines) {
    std::set<int> bits;
    for (const QString& line : lines)
        for (const auto& [byte, mask] : keywordLineBits(line))
            for (int b = 0; b < kBodySignatureBitsPerByte; ++b)
                if ((mask >> b) & 1) bits.insert(byte * kBodySignatureBitsPerByte + b);
    return BitGroup(bits.begin(), bits.end());
}

// A body may match only if it has every bit of one group: all lines' bits
// in one group when every line must match, one group per line when any
// may. Empty when some group needs no bit, so that any body may match.
std::vector<BitGroup> candidateGroups(const SearchConditions& c) {
    std::vector<BitGroup> groups;
    if (c.join == KeywordJoin::And) groups.push_back(bitsOfLines(c.bodyLines));
    else
        for (const QString& line : c.bodyLines) groups.push_back(bitsOfLines({line}));
    for (const BitGroup& group : groups)
        if (group.empty()) return {};
    return groups;
}

// The numbers not yet in a slice, whatever their bits.
void addPending(const QSqlDatabase& db, std::vector<qint64>& candidates) {
    QSqlQuery pending = run(db, QStringLiteral("select Msg_No from Sig_Pending"));
    while (pending.next()) candidates.push_back(pending.value(0).toLongLong());
}

// The members of the built blocks that have every bit of a group and whose
// day may fall in the range (a day early and late, so that no time of day
// read as another day drops a message: the exact condition decides).
void addSliced(const QSqlDatabase& db, const std::vector<BitGroup>& groups, const SearchConditions& c,
               std::vector<qint64>& candidates) {
    std::map<qint64, BlockDays> blocks;
    QSqlQuery days = run(db, QStringLiteral("select Block_No, Days from Sig_Block"));
    while (days.next()) blocks.emplace(days.value(0).toLongLong(), BlockDays(days.value(1).toByteArray()));

    std::set<int> needed;
    for (const BitGroup& group : groups) needed.insert(group.begin(), group.end());
    std::map<int, std::map<qint64, MemberBitmap>> slices;  // bit -> block -> members
    QSqlQuery slice(db);
    slice.setForwardOnly(true);
    if (!slice.prepare(QStringLiteral("select Block_No, Members from Sig_Slice where Bit_No = ?")))
        throw Failure{slice.lastError().text()};
    for (int bit : needed) {
        slice.addBindValue(bit);
        if (!slice.exec()) throw Failure{slice.lastError().text()};
        std::map<qint64, MemberBitmap>& ofBit = slices[bit];
        while (slice.next()) ofBit.emplace(slice.value(0).toLongLong(), MemberBitmap::fromText(slice.value(1).toByteArray()));
    }

    const int firstDay = BlockDays::dayNumberOf(c.fromDate) - 1;
    const int lastDay = BlockDays::dayNumberOf(c.toDate) + 1;
    for (const auto& [block, blockDays] : blocks) {
        MemberBitmap found = MemberBitmap::none();
        for (const BitGroup& group : groups) {
            MemberBitmap members = MemberBitmap::all();
            for (int bit : group) {
                const auto& ofBit = slices[bit];
                const auto at = ofBit.find(block);
                if (at == ofBit.end()) {
                    members = MemberBitmap::none();
                    break;
                }
                members &= at->second;
            }
            found |= members;
        }
        found.forEachMember([&](int member) {
            if (blockDays.mayFallWithin(member, firstDay, lastDay))
                candidates.push_back(block * kSliceBlockMembers + member);
        });
        if (qsizetype(candidates.size()) > kMostSliceCandidates) return;
    }
}

// The candidates into the connection's Search_Cand, many numbers per
// statement: one insert per number would cost more than the search.
void handOver(const QSqlDatabase& db, const std::vector<qint64>& candidates) {
    constexpr int kWidth = 19;  // every BIGINT fits
    constexpr int kPerStatement = 400;
    run(db, QStringLiteral("delete from Search_Cand"));
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral(
            "execute block (numbers varchar(%1) character set ascii = ?) as declare variable i integer = 1; "
            "begin while (:i < char_length(:numbers)) do begin insert into Search_Cand (Msg_No) values "
            "(cast(substring(:numbers from :i for %2) as bigint)); i = :i + %2; end end")
                            .arg(kWidth * kPerStatement)
                            .arg(kWidth)))
        throw Failure{insert.lastError().text()};
    for (size_t at = 0; at < candidates.size(); at += kPerStatement) {
        QString numbers;
        numbers.reserve(kWidth * kPerStatement);
        for (size_t i = at; i < std::min(candidates.size(), at + kPerStatement); ++i)
            numbers += QString::number(candidates[i]).rightJustified(kWidth, u' ');
        insert.addBindValue(numbers);
        if (!insert.exec()) throw Failure{insert.lastError().text()};
    }
}

// The keys of the rows that meet the exact condition: the candidates by
// number, and any row a writer left without one.
qint64 collectHits(const QSqlDatabase& db, const SearchConditions& c) {
    run(db, QStringLiteral("delete from Search_Hit"));
    const SqlCondition exact = sqlCondition(c, false);
    // The condition reads only columns of the index table, named as the view
    // names them. Left joins fix the order: the candidates drive the read.
    const QString insert = QStringLiteral(
        "insert into Search_Hit (Message_ID, Message_Date) select MESSAGE_ID, MESSAGE_DATE from (select "
        "i.Message_ID as MESSAGE_ID, %1 as MESSAGE_DATE, i.Account_Key as ACCOUNT_KEY, i.Sender_Name as SENDER_NAME, "
        "i.Sender_Address as SENDER_ADDRESS, i.Recieve_Name as RECIEVE_NAME, i.Recieve_Address as RECIEVE_ADDRESS, "
        "i.Message_Subject as MESSAGE_SUBJECT, i.MailBody as MAILBODY from %2) MAIL_VIEW where %3");
    qint64 rows = 0;
    for (const auto& [date, source] :
         {std::pair{QStringLiteral("i.Message_Date"),
                    QStringLiteral("Search_Cand c left join Message_IdxTbl i on i.Msg_No = c.Msg_No")},
          // The date as an expression, so that the engine finds these few
          // rows by the number's index instead of walking the date range.
          std::pair{QStringLiteral("i.Message_Date + 0"), QStringLiteral("Message_IdxTbl i where i.Msg_No is null")}}) {
        QSqlQuery hits = run(db, insert.arg(date, source, exact.where), exact.values);
        rows += hits.numRowsAffected();
    }
    return rows;
}

}  // namespace

SliceSearchResult findBySlices(QSqlDatabase db, const SearchConditions& conditions) {
    const std::vector<BitGroup> groups = candidateGroups(conditions);
    if (groups.empty()) return {SliceSearchResult::Outcome::TooBroad, 0, {}};
    if (!db.transaction()) return {SliceSearchResult::Outcome::Failed, 0, db.lastError().text()};
    try {
        // Pending numbers before the slices: a block built meanwhile then
        // shows its members in both, never in neither.
        std::vector<qint64> candidates;
        addPending(db, candidates);
        if (qsizetype(candidates.size()) <= kMostSliceCandidates) addSliced(db, groups, conditions, candidates);
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        if (qsizetype(candidates.size()) > kMostSliceCandidates) {
            db.rollback();
            return {SliceSearchResult::Outcome::TooBroad, 0, {}};
        }
        handOver(db, candidates);
        const qint64 rows = collectHits(db, conditions);
        if (!db.commit()) throw Failure{db.lastError().text()};
        return {SliceSearchResult::Outcome::Found, rows, {}};
    } catch (const Failure& failure) {
        db.rollback();
        return {SliceSearchResult::Outcome::Failed, 0, failure.error};
    }
}

}  // namespace korvessa
