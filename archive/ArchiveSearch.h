#pragma once
// The archive search: the conditions of the search dialog and the
// parameterised condition that is applied to the list.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <map>

namespace korvessa {

// "キーワード接続関数": how the lines of the body keyword box combine.
enum class KeywordJoin { Or = 0, And = 1 };

struct SearchConditions {
    QDate fromDate;
    QDate toDate;
    QString subject;        // the box text, with * and ? as wildcards
    QString senderName;
    QStringList bodyLines;  // every line of the keyword box, empty ones included
    KeywordJoin join = KeywordJoin::Or;

    bool hasBodyKeywords() const;
};

// The condition over MAIL_VIEW's columns with one "?" per bound value. The
// To day is included whole; every character the user typed is matched as
// itself except the wildcards; Latin letters match in either case. With
// `bodySignatures`, bodies whose signature rules a keyword out are skipped
// before they are read.
struct SqlCondition {
    QString where;
    QVariantList values;
};
SqlCondition sqlCondition(const SearchConditions& conditions, bool bodySignatures = true);

// The signature bits (byte index -> mask) a body needs to hold every word of
// a keyword line; empty when the line needs none.
std::map<int, unsigned> keywordLineBits(const QString& line);

// The dialog's dates when none are stored: one month back to today.
QDate defaultFromDate(const QDate& today);

}  // namespace korvessa
