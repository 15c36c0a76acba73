/*
 * Checks the SQL that a set of search conditions turns into, and the dialog state behind the
 * search. Regular-expression helpers read back from the WHERE text which columns each LIKE tests,
 * whether it upper-cases them, and how body keywords are joined. The bound values are compared one
 * by one. Further tests cover how the keyword histories are kept, and how the dialog model loads
 * its conditions on open, refuses reversed dates, puts values back on cancel and writes histories
 * and parameters on close.
 */
#include "app/ParameterTable.h"
#include "app/SideFiles.h"
#include "app/TextCodec.h"
#include "archive/ArchiveSearch.h"
#include "archive/SearchDialogModel.h"
#include "archive/SearchHistory.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace korvessa::test;

namespace {

// Conditions for the single day of May 1 2024; the fields follow the aggregate order of from, to,
// subject, sender, body lines and join.
SearchConditions may1(const QString& subject = {}, const QString& sender = {}, const QStringList& body = {},
                      KeywordJoin join = KeywordJoin::Or) {
    return {QDate(2024, 5, 1), QDate(2024, 5, 1), subject, sender, body, join};
}

// The columns each LIKE of the condition tests, in order ("=" marks a
// column compared as it stands, without upper-casing), and the word that
// joins the body keywords.
QStringList likedColumns(const QString& where) {
    // The first alternative takes the column out of "UPPER(col) LIKE". A bare "col LIKE" falls to
    // the second one and is marked with "=", so "MAILBODY LIKE" gives "=MAILBODY".
    QStringList columns;
    auto likes = QRegularExpression("UPPER\\((\\w+)\\) LIKE|(\\w+) LIKE").globalMatch(where);
    while (likes.hasNext()) {
        const QRegularExpressionMatch like = likes.next();
        columns << (like.captured(1).isEmpty() ? u'=' + like.captured(2) : like.captured(1));
    }
    return columns;
}

// Returns the word between two bracketed body conditions; with a single body keyword nothing
// matches and the result is empty.
QString bodyJoin(const QString& where) {
    return QRegularExpression("\\) (AND|OR) \\((UPPER\\()?MAILBODY").match(where).captured(1);
}

TEST(SqlCondition, PatternsAndJoinsInTheirOrder) {
    struct Case {
        SearchConditions conditions;
        QStringList columns;   // what the LIKEs test, in order
        QStringList patterns;  // their bound patterns, after the two days
        QString join;          // between body keywords
    };
    // Keywords of kana and kanji alone have no case: the body is compared as
    // it stands.
    const QStringList twoBodies{"=MAILBODY", "=MAILBODY"};
    // "*" becomes "%" and "?" becomes "_". Each body line is wrapped in "%", and its ASCII or
    // ideographic spaces become "%". A line of kana and kanji alone is compared as it stands,
    // while any Latin or full-width letter brings in UPPER. An empty line gives "%%", and lines of
    // blanks are dropped altogether.
    const Case cases[] = {
        {may1(), {}, {}, {}},
        {may1("*請求*"), {"MESSAGE_SUBJECT"}, {"%請求%"}, {}},
        {may1("A?C"), {"MESSAGE_SUBJECT"}, {"A_C"}, {}},
        {may1({}, "山田*"), {"SENDER_NAME"}, {"山田%"}, {}},
        {may1("*x*", "y"), {"MESSAGE_SUBJECT", "SENDER_NAME"}, {"%x%", "y"}, {}},
        {may1({}, {}, {"見積", "納期"}), twoBodies, {"%見積%", "%納期%"}, "OR"},
        {may1({}, {}, {"見積", "納期"}, KeywordJoin::And), twoBodies, {"%見積%", "%納期%"}, "AND"},
        {may1({}, {}, {"見積", "", "納期"}), twoBodies + QStringList{"=MAILBODY"}, {"%見積%", "%%", "%納期%"}, "OR"},
        {may1({}, {}, {"A B", QStringLiteral("C\u3000D")}), {"MAILBODY", "MAILBODY"}, {"%A%B%", "%C%D%"}, "OR"},
        {may1({}, {}, {QStringLiteral("ｶﾀ 123 請求\u3000書"), QStringLiteral("見積ｂ"), "Ä"}),
         {"=MAILBODY", "MAILBODY", "MAILBODY"},
         {"%ｶﾀ%123%請求%書%", "%見積ｂ%", "%Ä%"},
         "OR"},
        {may1({}, {}, {" ", ""}), {}, {}, {}},  // nothing but blanks: no body condition
    };
    for (const Case& c : cases) {
        // Built without signatures, so the WHERE text holds nothing but the date bounds and the
        // LIKEs.
        const SqlCondition sql = sqlCondition(c.conditions, false);
        SCOPED_TRACE(sql.where.toStdString());
        EXPECT_TRUE(sql.where.startsWith("MESSAGE_DATE >= ? AND MESSAGE_DATE < ?"));
        EXPECT_EQ(likedColumns(sql.where), c.columns);
        QStringList patterns;
        // The first two values are the date bounds, so only the values after them are patterns.
        for (const QVariant& v : sql.values.mid(2)) patterns << v.toString();
        EXPECT_EQ(patterns, c.patterns);
        EXPECT_EQ(bodyJoin(sql.where), c.join);
    }
}

// The days are bound as May 1 00:00 and May 2 00:00 and compared as at least the first and below
// the second, which takes in all of May 1. User text is only ever bound, with "%" and "_" escaped
// by a backslash, so "100%" becomes "100\%" and "a_b" becomes "a\_b".
TEST(SqlCondition, IncludesTheWholeToDayAndBindsEveryText) {
    const SqlCondition sql =
        sqlCondition(may1("*it's 100%*", "o'brien?", {"a_b c", "見積"}, KeywordJoin::And), false);
    EXPECT_EQ(sql.where,
              "MESSAGE_DATE >= ? AND MESSAGE_DATE < ?"
              " AND UPPER(MESSAGE_SUBJECT) LIKE UPPER(CAST(? AS VARCHAR(8191))) ESCAPE '\\'"
              " AND UPPER(SENDER_NAME) LIKE UPPER(CAST(? AS VARCHAR(8191))) ESCAPE '\\'"
              " AND ((UPPER(MAILBODY) LIKE UPPER(CAST(? AS VARCHAR(8191))) ESCAPE '\\')"
              " AND (MAILBODY LIKE CAST(? AS VARCHAR(8191)) ESCAPE '\\'))");
    EXPECT_FALSE(sql.where.contains("'it"));  // no user text in the statement
    ASSERT_EQ(sql.values.size(), 6);
    EXPECT_EQ(sql.values[0].toDateTime(), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    EXPECT_EQ(sql.values[1].toDateTime(), QDateTime(QDate(2024, 5, 2), QTime(0, 0)));
    EXPECT_EQ(sql.values[2].toString(), "%it's 100\\%%");
    EXPECT_EQ(sql.values[3].toString(), "o'brien_");
    EXPECT_EQ(sql.values[4].toString(), "%a\\_b%c%");
    EXPECT_EQ(sql.values[5].toString(), "%見積%");
}

TEST(SqlCondition, BodySignaturesRuleOutBodiesBeforeTheyAreRead) {
    struct Case {
        QStringList lines;
        KeywordJoin join;
        bool checked;  // whether the signature is consulted
    };
    // An empty line with AND still lets the other keyword rule rows out, so the signature is
    // checked; with OR it is not.
    const Case cases[] = {
        {{"見積"}, KeywordJoin::Or, true},
        {{"見積", "納期"}, KeywordJoin::Or, true},
        {{"見積", "納期"}, KeywordJoin::And, true},
        {{"見積", "invoice", "a b"}, KeywordJoin::Or, true},
        // An empty line matches every body: with OR nothing can be ruled out.
        {{"見積", ""}, KeywordJoin::Or, false},
        {{"見積", ""}, KeywordJoin::And, true},
    };
    for (const Case& c : cases) {
        const SqlCondition sql = sqlCondition(may1({}, {}, c.lines, c.join), true);
        SCOPED_TRACE(sql.where.toStdString());
        // One signature lookup per row whatever the number of lines, made
        // before any body is read.
        EXPECT_EQ(sql.where.count("BODY_SIG IS NULL"), c.checked ? 1 : 0);
        EXPECT_EQ(sql.where.contains("AND IIF(EXISTS(SELECT 1 FROM MESSAGE_IDXTBL SIG WHERE SIG.MESSAGE_ID = "
                                     "MAIL_VIEW.MESSAGE_ID AND SIG.MESSAGE_DATE = MAIL_VIEW.MESSAGE_DATE AND "
                                     "(SIG.BODY_SIG IS NULL OR ((BIN_AND(ASCII_VAL(SUBSTRING(SIG.BODY_SIG FROM "),
                  c.checked);
        // The bound values and the LIKEs are the same as without.
        const SqlCondition plain = sqlCondition(may1({}, {}, c.lines, c.join), false);
        // The signature part adds no bound values and changes no LIKE; it only comes before them.
        EXPECT_EQ(sql.values, plain.values);
        EXPECT_EQ(likedColumns(sql.where), likedColumns(plain.where));
        // A join word shows only when there are two or more body lines.
        EXPECT_EQ(bodyJoin(sql.where), c.lines.size() > 1 ? (c.join == KeywordJoin::And ? "AND" : "OR") : QString());
    }
}

TEST(SearchHistory, Upkeep) {
    // The history is kept newest first: maintain puts the entry at the top and removes only the
    // copy that matches it exactly, letter case included.
    SearchHistory h({"c", "b", "a", "B"});
    h.maintain("a");  // third entry moves to the top, its old copy goes
    EXPECT_EQ(h.entries(), (QStringList{"a", "c", "b", "B"}));
    h.maintain("b");  // letter case counts: only the exact copy goes
    EXPECT_EQ(h.entries(), (QStringList{"b", "a", "c", "B"}));

    SearchHistory full;
    // At most 20 entries are kept; the 21st insert pushes out "1", the oldest.
    for (int i = 1; i <= 21; ++i) full.maintain(QString::number(i));
    EXPECT_EQ(full.entries().size(), 20);
    EXPECT_EQ(full.entries().first(), "21");
    EXPECT_EQ(full.entries().last(), "2");

    // enter removes every space, at the ends and inside, before storing the text at the top.
    EXPECT_EQ(h.enter("  請求 書 ", -1), QStringLiteral("請求書"));
    EXPECT_EQ(h.entries().first(), QStringLiteral("請求書"));
    // A blank entry removes the entry picked at that index: index 2 is "a" in the list {"請求書",
    // "b", "a", "c", "B"}.
    EXPECT_EQ(h.enter("   ", 2), QString());  // empty: the picked entry goes
    EXPECT_EQ(h.entries(), (QStringList{"請求書", "b", "c", "B"}));
    // Index 9 is past the end, so an empty entry removes nothing.
    EXPECT_EQ(h.enter("", 9), QString());     // nothing picked: nothing goes
    EXPECT_EQ(h.entries().size(), 4);
}

class SearchDialogModelTest : public ::testing::Test {
protected:
    // Each test gets a temporary home with its own per-user data folder, where the keyword side
    // files are read and written.
    TemporaryHome home;
    QString data = home.makePerUserFolder();
    AppFolders folders = AppFolders::resolve(home.programFolder(), "korvessa");
    ParameterTable parameters;
    // The join index that the model reads on open and writes back on close.
    int DSelRGIdx = 0;
    // March 31 2024, so that "a month back" has to be clamped to the last day of a leap-year
    // February.
    const QDate today{2024, 3, 31};

    void SetUp() override {
        // Every parameter key starts as kDummyData, and each test sets only the keys it depends
        // on.
        for (const QString& key : ParameterTable::keys()) parameters.setValue(key, kDummyData);
    }
};

TEST_F(SearchDialogModelTest, OpensWithDefaultsWhenNothingIsRemembered) {
    SearchDialogModel model(folders, parameters, DSelRGIdx);
    model.open(today);
    EXPECT_EQ(model.conditions.fromDate, QDate(2024, 2, 29));  // a month back, clamped
    EXPECT_EQ(model.conditions.toDate, today);
    EXPECT_EQ(model.conditions.subject, QString());
    EXPECT_TRUE(model.subjects.entries().isEmpty());
    EXPECT_FALSE(model.opensWide());
}

TEST_F(SearchDialogModelTest, OpensWithRememberedConditionsHistoriesAndKeywords) {
    // A ToDate that does not parse falls back to today, while the FromDate that does parse is
    // used.
    parameters.setValue("FromDate", "2023/1/5");
    parameters.setValue("ToDate", "not a date");
    parameters.setValue("Subject", "*請求*");
    DSelRGIdx = 1;
    // The subject history is still read in its older CP932 encoding, next to a body file in UTF-8
    // with a mark.
    writeAll(data + sidefile::SubjectKeywords, encodeCp932(QStringLiteral("請求\r\n見積\r\n")));  // an older file
    writeAll(data + sidefile::BodyKeywords, utf8WithBom(QStringLiteral("納期\r\n")));
    SearchDialogModel model(folders, parameters, DSelRGIdx);
    model.open(today);
    EXPECT_EQ(model.conditions.fromDate, QDate(2023, 1, 5));
    EXPECT_EQ(model.conditions.toDate, today);
    EXPECT_EQ(model.conditions.subject, QStringLiteral("*請求*"));
    EXPECT_EQ(model.subjects.entries(), (QStringList{"請求", "見積"}));
    EXPECT_EQ(model.conditions.join, KeywordJoin::And);
    EXPECT_TRUE(model.opensWide());
}

// Dates in reverse order are refused with a message, and both are reset to the defaults: today and
// a month back. The reset range is then accepted.
TEST_F(SearchDialogModelTest, ReversedDatesAreRefusedAndReset) {
    SearchDialogModel model(folders, parameters, DSelRGIdx);
    model.open(today);
    model.conditions.fromDate = QDate(2024, 6, 1);
    model.conditions.toDate = QDate(2024, 5, 1);
    ScriptedDialogs dialogs;
    EXPECT_FALSE(model.accept(dialogs, today).has_value());
    EXPECT_EQ(dialogs.messages, QStringList{"日付範囲がとれません\r\n再度設定してください"});
    EXPECT_EQ(model.conditions.toDate, today);
    EXPECT_EQ(model.conditions.fromDate, QDate(2024, 2, 29));
    EXPECT_TRUE(model.accept(dialogs, today).has_value());
}

TEST_F(SearchDialogModelTest, CancelPutsBackTheOpeningValuesWhichAreThenRemembered) {
    parameters.setValue("FromDate", "2024/01/01");
    parameters.setValue("ToDate", "2024/01/31");
    SearchDialogModel model(folders, parameters, DSelRGIdx);
    model.open(today);
    // The edits made between open and cancel, a new from-date and the subject "x", must not reach
    // the stored parameters.
    model.conditions.fromDate = QDate(2020, 1, 1);
    model.conditions.subject = "x";
    model.cancel();
    model.close();
    EXPECT_EQ(parameters.value("FromDate"), "2024/01/01");
    EXPECT_EQ(parameters.value("ToDate"), "2024/01/31");
    EXPECT_EQ(parameters.value("Subject"), QString());
}

// Histories are written as UTF-8 with a byte-order mark, one CRLF-ended line per entry, and an
// empty body line is kept. The AND join is stored as index 1, and the default from-date is written
// as "2024/02/29".
TEST_F(SearchDialogModelTest, CloseWritesHistoriesAndRemembersTheJoin) {
    SearchDialogModel model(folders, parameters, DSelRGIdx);
    model.open(today);
    model.subjects.maintain(QStringLiteral("請求"));
    model.senders.maintain(QStringLiteral("山田"));
    model.conditions.bodyLines = {QStringLiteral("見積"), QString()};
    model.conditions.join = KeywordJoin::And;
    model.close();
    EXPECT_EQ(readAll(data + sidefile::SubjectKeywords), utf8WithBom(QStringLiteral("請求\r\n")));
    EXPECT_EQ(readAll(data + sidefile::SenderKeywords), utf8WithBom(QStringLiteral("山田\r\n")));
    EXPECT_EQ(readAll(data + sidefile::BodyKeywords), utf8WithBom(QStringLiteral("見積\r\n\r\n")));
    EXPECT_EQ(DSelRGIdx, 1);
    EXPECT_EQ(parameters.value("FromDate"), "2024/02/29");
}

}  // namespace
