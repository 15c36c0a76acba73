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

// The signature bytes a body needs for every word of a keyword line; a body
// stored without a signature is never ruled out. Empty when the line needs
// none. The signature is read from the index row of the list row's key, so
// that MAIL_VIEW keeps its plain definition.
QString signatureCheck(const QString& line) {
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
    if (bits.empty()) return {};
    QStringList checks;
    for (const auto& [byte, mask] : bits)
        checks << QStringLiteral("BIN_AND(ASCII_VAL(SUBSTRING(SIG.BODY_SIG FROM %1 FOR 1)), %2) = %2")
                      .arg(byte + 1)
                      .arg(mask);
    return QStringLiteral("EXISTS(SELECT 1 FROM MESSAGE_IDXTBL SIG WHERE SIG.MESSAGE_ID = MAIL_VIEW.MESSAGE_ID AND "
                          "SIG.MESSAGE_DATE = MAIL_VIEW.MESSAGE_DATE AND (SIG.BODY_SIG IS NULL OR (%1)))")
        .arg(checks.join(QStringLiteral(" AND ")));
}

// The keyword's match, read only when the signature allows it. IIF fixes the
// order: the engine may evaluate the parts of a plain AND in any order, and
// reading every body first is what the signature is there to avoid.
QString bodyMatch(const QString& line, bool bodySignatures) {
    const QString like = caseFreeLike(QStringLiteral("MAILBODY"));
    const QString check = bodySignatures ? signatureCheck(line) : QString();
    return check.isEmpty() ? u'(' + like + u')' : QStringLiteral("IIF(%1, %2, FALSE)").arg(check, like);
}

}  // namespace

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
        QStringList terms;
        for (const QString& line : c.bodyLines) {
            terms << bodyMatch(line, bodySignatures);
            sql.values << likeTerm(line);
        }
        sql.where += QStringLiteral(" AND (") +
                     terms.join(c.join == KeywordJoin::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + u')';
    }
    return sql;
}

QDate defaultFromDate(const QDate& today) {
    return today.addMonths(-1);
}

}  // namespace korvessa
