#include "archive/slices/SliceBuilder.h"

#include "archive/BodySignature.h"
#include "archive/slices/SliceCoding.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <optional>
#include <vector>

namespace korvessa {
namespace {

constexpr int kSignatureBits = kBodySignatureBytes * kBodySignatureBitsPerByte;

qint64 firstNumberOf(qint64 block) { return block * kSliceBlockMembers; }
qint64 lastNumberOf(qint64 block) { return firstNumberOf(block) + kSliceBlockMembers - 1; }

// A block's rows as one bitmap per signature bit and the members' days.
class BlockContents {
public:
    BlockContents() : membersWith_(kSignatureBits, MemberBitmap::none()) {}

    // A member without a signature has no bits: it stays pending and the
    // search reads it whole.
    void add(int member, const QByteArray& signature, const QDate& day) {
        days_.set(member, day);
        const int bytes = std::min(static_cast<int>(signature.size()), kBodySignatureBytes);
        for (int byte = 0; byte < bytes; ++byte)
            for (unsigned bits = signature[byte] & 0x3F; bits; bits &= bits - 1)
                membersWith_[byte * kBodySignatureBitsPerByte + __builtin_ctz(bits)].set(member);
    }

    const MemberBitmap& membersWith(int bit) const { return membersWith_[bit]; }
    const BlockDays& days() const { return days_; }

private:
    std::vector<MemberBitmap> membersWith_;
    BlockDays days_;
};

// The complete blocks that have numbers waiting, in ascending order. A
// block is complete once the sequence has handed out its last number; the
// ones handed out later belong to later calls.
class WaitingBlocks {
public:
    explicit WaitingBlocks(QSqlDatabase db) : db_(std::move(db)) {}

    // The next such block after the last one returned; none when there is
    // no more, or after an error (see `error()`).
    std::optional<qint64> next() {
        if (!end_ && !readEnd()) return std::nullopt;
        QSqlQuery query(db_);
        query.setForwardOnly(true);
        query.prepare(QStringLiteral(
            "select first 1 Msg_No from Sig_Pending where Msg_No >= ? and Msg_No < ? order by Msg_No"));
        query.addBindValue(from_);
        query.addBindValue(*end_);
        if (!query.exec()) {
            error_ = query.lastError().text();
            return std::nullopt;
        }
        if (!query.next()) return std::nullopt;
        const qint64 block = sliceBlockOf(query.value(0).toLongLong());
        from_ = firstNumberOf(block + 1);
        return block;
    }

    const QString& error() const { return error_; }

private:
    bool readEnd() {
        QSqlQuery query(db_);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("select gen_id(Msg_No_Seq, 0) from RDB$DATABASE")) || !query.next()) {
            error_ = query.lastError().text();
            return false;
        }
        end_ = firstNumberOf(sliceBlockOf(query.value(0).toLongLong() + 1));
        return true;
    }

    QSqlDatabase db_;
    qint64 from_ = 0;
    std::optional<qint64> end_;  // numbers below it are in complete blocks
    QString error_;
};

// Another connection building the same block meets this one on the rows
// both write: this transaction waits for the other (the driver's default is
// to wait) and, once it committed, gets an update conflict (SQLCODE -913)
// or a duplicate key (-803).
bool lostToAnotherBuild(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("-913") || code == QLatin1String("-803");
}

enum class BlockOutcome { Built, NothingToRelease, BuiltElsewhere, Failed };

// One block, in one transaction: its snapshot makes the rows read, the
// slices written and the numbers released agree with each other.
class BlockBuild {
public:
    BlockBuild(QSqlDatabase db, qint64 block) : db_(std::move(db)), block_(block) {}

    BlockOutcome run(QString* error) {
        if (!db_.transaction()) {
            *error = db_.lastError().text();
            return BlockOutcome::Failed;
        }
        std::optional<bool> releasable = hasReleasableNumbers();
        bool ok = releasable.has_value();
        if (ok && *releasable) {
            BlockContents contents;
            ok = read(contents) && write(contents) && releaseNumbers();
        }
        if (ok) {
            if (db_.commit()) return *releasable ? BlockOutcome::Built : BlockOutcome::NothingToRelease;
            failure_ = db_.lastError();
        }
        db_.rollback();
        if (lostToAnotherBuild(failure_)) return BlockOutcome::BuiltElsewhere;
        *error = failure_.text();
        return BlockOutcome::Failed;
    }

private:
    // Numbers whose signature is still missing stay pending, so a block
    // with only those waiting would be rebuilt for nothing.
    std::optional<bool> hasReleasableNumbers() {
        QSqlQuery query = prepared(QStringLiteral(
            "select first 1 1 from Sig_Pending p left join Message_IdxTbl i on i.Msg_No = p.Msg_No "
            "where p.Msg_No between ? and ? and (i.Msg_No is null or i.Body_Sig is not null)"));
        bindRange(query);
        if (!exec(query)) return std::nullopt;
        return query.next();
    }

    bool read(BlockContents& contents) {
        QSqlQuery rows = prepared(QStringLiteral(
            "select Msg_No, Body_Sig, Message_Date from Message_IdxTbl where Msg_No between ? and ?"));
        bindRange(rows);
        if (!exec(rows)) return false;
        while (rows.next())
            contents.add(sliceMemberOf(rows.value(0).toLongLong()), rows.value(1).toByteArray(),
                         rows.value(2).toDateTime().date());
        return true;
    }

    // The days first: two builds of one block meet on that row before
    // either has written its slices.
    bool write(const BlockContents& contents) {
        QSqlQuery days = prepared(QStringLiteral("update or insert into Sig_Block (Block_No, Days) values (?, ?)"));
        days.addBindValue(block_);
        days.addBindValue(contents.days().text());
        if (!exec(days)) return false;
        QSqlQuery slice = prepared(
            QStringLiteral("update or insert into Sig_Slice (Bit_No, Block_No, Members) values (?, ?, ?)"));
        // A rebuilt block may have lost the last member with a bit.
        QSqlQuery unused = prepared(QStringLiteral("delete from Sig_Slice where Bit_No = ? and Block_No = ?"));
        for (int bit = 0; bit < kSignatureBits; ++bit) {
            const MemberBitmap& members = contents.membersWith(bit);
            QSqlQuery& statement = members.empty() ? unused : slice;
            statement.addBindValue(bit);
            statement.addBindValue(block_);
            if (!members.empty()) statement.addBindValue(members.toText());
            if (!exec(statement)) return false;
        }
        return true;
    }

    // The waiting numbers this build has sliced, and those no message has
    // any more (deleted, or given a new number by a change).
    bool releaseNumbers() {
        QSqlQuery release = prepared(QStringLiteral(
            "delete from Sig_Pending p where p.Msg_No between ? and ? and not exists (select 1 from "
            "Message_IdxTbl i where i.Msg_No = p.Msg_No and i.Body_Sig is null)"));
        bindRange(release);
        return exec(release);
    }

    QSqlQuery prepared(const QString& text) {
        QSqlQuery query(db_);
        query.setForwardOnly(true);
        if (!query.prepare(text)) failure_ = query.lastError();
        return query;
    }

    void bindRange(QSqlQuery& query) const {
        query.addBindValue(firstNumberOf(block_));
        query.addBindValue(lastNumberOf(block_));
    }

    // The first failure is the one reported: a statement that could not be
    // prepared fails again when run, with a vaguer text.
    bool exec(QSqlQuery& query) {
        if (failure_.isValid()) return false;
        if (query.exec()) return true;
        failure_ = query.lastError();
        return false;
    }

    QSqlDatabase db_;
    qint64 block_;
    QSqlError failure_;
};

}  // namespace

int buildCompleteBlocks(const QSqlDatabase& db, QString* error) {
    WaitingBlocks waiting(db);
    int built = 0;
    while (const std::optional<qint64> block = waiting.next()) {
        switch (BlockBuild(db, *block).run(error)) {
            case BlockOutcome::Built: ++built; break;
            case BlockOutcome::NothingToRelease:
            case BlockOutcome::BuiltElsewhere: break;
            case BlockOutcome::Failed: return -1;
        }
    }
    if (waiting.error().isEmpty()) return built;
    *error = waiting.error();
    return -1;
}

}  // namespace korvessa
