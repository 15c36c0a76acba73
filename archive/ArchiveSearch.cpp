#include "archive/ArchiveSearch.h"

#include "archive/BodySignature.h"

namespace korvessa {
namespace {

constexpr QChar kEscape = u'\\';

bool isBlank(QChar c) {
    return c == u' ' || c == QChar(0x3000);
}

// The user's text as a LIKE pattern: "*" and "?" are the only wildcards,
// every other character (quotes, "%", "_") stands for itself.
QString likePattern(const QString& boxText) {
    QString pattern;
    for (QChar c : boxText) {
        if (c == u'*') pattern += u'%';
        else if (c == u'?') pattern += u'_';
        else {
            if (c == u'%' || c == u'_' || c == kEscape) pattern += kEscape;
            pattern += c;
        }
    }
    return pattern;
}

// A keyword line as a LIKE pattern: blanks separate words that must appear
// in this order; everything else is literal.
QString likeTerm(const QString& line) {
    QString pattern = QStringLiteral("%");
    for (QChar c : line) {
        if (isBlank(c)) pattern += u'%';
        else {
            if (c == u'%' || c == u'_' || c == kEscape) pattern += kEscape;
            pattern += c;
        }
    }
    return pattern + u'%';
}

QString caseFreeLike(const QString& column) {
    return QStringLiteral("UPPER(%1) LIKE UPPER(CAST(? AS VARCHAR(8191))) ESCAPE '\\'").arg(column);
}

// Kana, kanji, CJK punctuation, half-width katakana and digits have no case,
// and no other character turns into one of them when upper-cased. A line of
// only these (and blanks) is found in a body exactly where it is found in
// the upper-cased body, so the body is compared as it stands: upper-casing
// every body read costs more than reading it.
bool isCaseless(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= 0x3000 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x4DBF) ||
           (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF61 && u <= 0xFF9F);
}

QString bodyLike(const QString& line) {
    for (QChar c : line)
        if (!isBlank(c) && !isCaseless(c)) return caseFreeLike(QStringLiteral("MAILBODY"));
    return QStringLiteral("MAILBODY LIKE CAST(? AS VARCHAR(8191)) ESCAPE '\\'");
}

QString bitsCheck(const std::map<int, unsigned>& bits) {
    QStringList checks;
    for (const auto& [byte, mask] : bits)
        checks << QStringLiteral("BIN_AND(ASCII_VAL(SUBSTRING(SIG.BODY_SIG FROM %1 FOR 1)), %2) = %2")
                      .arg(byte + 1)
                      .arg(mask);
    return u'(' + checks.join(QStringLiteral(" AND ")) + u')';
}

// Whether a body's signature allows the keyword lines, as one test: the
// signature is read from the index row of the list row's key (MAIL_VIEW keeps
// its plain definition), and that lookup costs more than everything else
// per row, so it is made once for all lines. A body stored without a
// signature is never ruled out. Empty when the lines rule nothing out.
QString signatureCheck(const QStringList& lines, KeywordJoin join) {
    std::map<int, unsigned> all;
    QStringList alternatives;
    for (const QString& line : lines) {
        const std::map<int, unsigned> bits = keywordLineBits(line);
        // Any body may hold a line that needs no bits.
        if (bits.empty() && join == KeywordJoin::Or) return {};
        for (const auto& [byte, mask] : bits) all[byte] |= mask;
        alternatives << bitsCheck(bits);
    }
    if (all.empty()) return {};
    const QString allowed =
        u'(' + (join == KeywordJoin::And ? bitsCheck(all) : alternatives.join(QStringLiteral(" OR "))) + u')';
    return QStringLiteral("EXISTS(SELECT 1 FROM MESSAGE_IDXTBL SIG WHERE SIG.MESSAGE_ID = MAIL_VIEW.MESSAGE_ID AND "
                          "SIG.MESSAGE_DATE = MAIL_VIEW.MESSAGE_DATE AND (SIG.BODY_SIG IS NULL OR %1))")
        .arg(allowed);
}

// The keyword lines' match; bodies are read only when the signature allows
// it. IIF fixes the order: the engine may evaluate the parts of a plain AND
// in any order, and reading every body first is what the signature is there
// to avoid.
QString bodyMatch(const QStringList& lines, KeywordJoin join, bool bodySignatures) {
    QStringList likes;
    for (const QString& line : lines) likes << u'(' + bodyLike(line) + u')';
    const QString match =
        u'(' + likes.join(join == KeywordJoin::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + u')';
    const QString check = bodySignatures ? signatureCheck(lines, join) : QString();
    return check.isEmpty() ? match : QStringLiteral("IIF(%1, %2, FALSE)").arg(check, match);
}

}  // namespace

std::map<int, unsigned> keywordLineBits(const QString& line) {
    std::map<int, unsigned> bits;
    QString word;
    const auto addWord = [&] {
        for (const auto& [byte, mask] : requiredSignatureBits(word)) bits[byte] |= mask;
        word.clear();
    };
    for (QChar c : line) {
        if (isBlank(c)) addWord();
        else word += c;
    }
    addWord();
    return bits;
}

bool SearchConditions::hasBodyKeywords() const {
    for (const QString& line : bodyLines)
        for (QChar c : line)
            if (!c.isSpace()) return true;
    return false;
}

SqlCondition sqlCondition(const SearchConditions& c, bool bodySignatures) {
    SqlCondition sql;
    // The To day counts whole: the bound is the start of the day after it.
    // A day starts at its first moment that exists: where summer time begins
    // at midnight, 00:00 is skipped and would make no bound at all.
    sql.where = QStringLiteral("MESSAGE_DATE >= ? AND MESSAGE_DATE < ?");
    sql.values << c.fromDate.startOfDay() << c.toDate.addDays(1).startOfDay();
    if (!c.subject.isEmpty()) {
        sql.where += QStringLiteral(" AND ") + caseFreeLike(QStringLiteral("MESSAGE_SUBJECT"));
        sql.values << likePattern(c.subject);
    }
    if (!c.senderName.isEmpty()) {
        sql.where += QStringLiteral(" AND ") + caseFreeLike(QStringLiteral("SENDER_NAME"));
        sql.values << likePattern(c.senderName);
    }
    if (c.hasBodyKeywords()) {
        sql.where += QStringLiteral(" AND ") + bodyMatch(c.bodyLines, c.join, bodySignatures);
        for (const QString& line : c.bodyLines) sql.values << likeTerm(line);
    }
    return sql;
}

QDate defaultFromDate(const QDate& today) {
    return today.addMonths(-1);
}

}  // namespace korvessa
