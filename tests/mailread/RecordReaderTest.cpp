/*
 * Checks how readRecordFields turns header lines into BibliographicRecord fields. Each FieldCase
 * holds raw header lines, a pointer to one record field and that field's expected text. recordOf
 * appends a blank line and a body, loads the bytes and reads them with kAccounts, and a single
 * TEST_P compares the chosen field. The case groups cover dates, recipients, senders and subjects,
 * and malformed headers; further tests cover month names, empty and reloaded readers and the
 * record's date text. Dates are expected in Tokyo time, which TokyoTime.h sets for the process
 * while it is initialised.
 */
#include "app/TextCodec.h"
#include "mailread/MimeMessageReader.h"
#include "mailread/RecordReader.h"
#include "tests/mailread/TokyoTime.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace korvessa;

namespace {

// Accounts are written as "name <address>" text, led by an empty entry. A recipient address equal
// to an account's address, compared without case, takes that account's name.
const QStringList kAccounts = {
    QString(), QStringLiteral("自分 <me@example.jp>"), QStringLiteral("仕事用 <Work@Example.jp>")};

BibliographicRecord recordOf(const QByteArray& headers, const QStringList& accounts = kAccounts) {
    MimeMessageReader reader;
    // EXPECT rather than ASSERT, because gtest's fatal assertions work only in functions that
    // return void.
    EXPECT_TRUE(reader.loadBytes(headers + "\r\nbody\r\n"));
    return readRecordFields(reader, accounts);
}

struct FieldCase {
    const char* name;
    QByteArray headers;
    QString BibliographicRecord::*field;
    QString expected;
};

class RecordField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(RecordField, IsDerivedByItsRule) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(recordOf(c.headers).*c.field, c.expected) << c.name;
}

using R = BibliographicRecord;
// Raw ISO-2022-JP bytes: an escape into the double-byte set, four bytes of text, and an escape
// back to ASCII. They go straight into headers without an encoded word.
const QByteArray jisYamada = "\x1b$B;3ED\x1b(B";

// Dates come out as year/month/day with an unpadded hour, and with no time when the moment is
// exactly local midnight. For example, 15:05:33 at +0000 is 0:05:33 on the next day in Tokyo, nine
// hours ahead. The X-Apparently-To fallback takes the date after ';' as written, with no zone
// conversion. It gives nothing when an extra blank shifts its tokens or when too few tokens
// remain.
INSTANTIATE_TEST_SUITE_P(
    Dates, RecordField,
    ::testing::Values(
        FieldCase{"utc_afternoon_is_next_day_in_tokyo", "Date: Tue, 30 Apr 2024 15:05:33 +0000\r\n",
                  &R::Message_Date, "2024/05/01 0:05:33"},
        FieldCase{"local_midnight_has_no_time", "Date: Wed, 01 May 2024 00:00:00 +0900\r\n", &R::Message_Date,
                  "2024/05/01"},
        FieldCase{"morning_hour_without_leading_zero", "Date: Wed, 01 May 2024 09:05:03 +0900\r\n",
                  &R::Message_Date, "2024/05/01 9:05:03"},
        FieldCase{"apparently_to_fallback_without_zone_conversion",
                  "X-Apparently-To: me@example.jp via 1.2.3.4; Sat, 01 Jan 2022 12:34:56 +0000\r\n",
                  &R::Message_Date, "2022/01/01 12:34:56"},
        FieldCase{"apparently_to_with_two_blanks_shifts_tokens",
                  "X-Apparently-To: me@example.jp; Sat,  1 Jan 2022 12:34:56 +0000\r\n", &R::Message_Date, ""},
        FieldCase{"apparently_to_too_short", "X-Apparently-To: me@example.jp; Sat, 01 Jan\r\n", &R::Message_Date,
                  ""},
        FieldCase{"no_date_at_all", "Subject: x\r\n", &R::Message_Date, ""},
        FieldCase{"unparseable_date_falls_back", "Date: someday\r\nX-Apparently-To: a; Mon, 3 June 2024 7:08:09 +0000\r\n",
                  &R::Message_Date, "2024/06/03 7:08:09"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// An encoded word in either charset, raw JIS bytes and raw CP932 bytes must all give the same
// name. Quotes of either kind come off the name. A bare address has no name unless it matches an
// account, and a quoted name equal to an own address is replaced by the account name. In a list,
// the address is the bracketed one and the name is all the text before the bracket.
INSTANTIATE_TEST_SUITE_P(
    Recipient, RecordField,
    ::testing::Values(
        FieldCase{"utf8_encoded_word_name", "To: =?UTF-8?B?5bGx55Sw?= <yamada@example.jp>\r\n", &R::Recieve_Name,
                  "山田"},
        FieldCase{"utf8_encoded_word_address", "To: =?UTF-8?B?5bGx55Sw?= <yamada@example.jp>\r\n",
                  &R::Recieve_Address, "yamada@example.jp"},
        FieldCase{"iso2022jp_encoded_word_name", "To: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <y@example.jp>\r\n",
                  &R::Recieve_Name, "山田"},
        FieldCase{"raw_jis_name", "To: " + jisYamada + " <y@example.jp>\r\n", &R::Recieve_Name, "山田"},
        FieldCase{"raw_cp932_name", "To: \x8E\x52\x93\x63 <y@example.jp>\r\n", &R::Recieve_Name, "山田"},
        FieldCase{"double_quoted_name", "To: \"Yamada Taro\" <y@example.jp>\r\n", &R::Recieve_Name, "Yamada Taro"},
        FieldCase{"single_quoted_name", "To: 'Yamada Taro' <y@example.jp>\r\n", &R::Recieve_Name, "Yamada Taro"},
        FieldCase{"bare_address_has_no_name", "To: other@example.jp\r\n", &R::Recieve_Name, ""},
        FieldCase{"bare_address_is_the_address", "To: other@example.jp\r\n", &R::Recieve_Address,
                  "other@example.jp"},
        FieldCase{"bare_own_address_named_by_account", "To: me@example.jp\r\n", &R::Recieve_Name, "自分"},
        FieldCase{"account_match_ignores_case", "To: work@example.JP\r\n", &R::Recieve_Name, "仕事用"},
        FieldCase{"quoted_address_name_replaced_by_account", "To: \"me@example.jp\" <me@example.jp>\r\n",
                  &R::Recieve_Name, "自分"},
        FieldCase{"quoted_foreign_address_name_kept", "To: \"x@example.jp\" <x@example.jp>\r\n", &R::Recieve_Name,
                  "x@example.jp"},
        FieldCase{"list_takes_bracketed_address", "To: a@example.jp, Bob <b@example.jp>\r\n", &R::Recieve_Address,
                  "b@example.jp"},
        FieldCase{"list_name_is_everything_before_bracket", "To: a@example.jp, Bob <b@example.jp>\r\n",
                  &R::Recieve_Name, "a@example.jp, Bob"},
        FieldCase{"folded_to_header", "To: \"Yamada\"\r\n <y@example.jp>\r\n", &R::Recieve_Address,
                  "y@example.jp"},
        FieldCase{"missing_to", "Subject: s\r\n", &R::Recieve_Address, ""}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Full-width angle brackets and a pair of apostrophes are taken off a sender name, but a lone
// leading apostrophe stays. Adjacent encoded words in different charsets join with no blank
// between them. The Message-ID keeps its angle brackets, header names match in any case, and
// blanks around the value are trimmed.
INSTANTIATE_TEST_SUITE_P(
    SenderAndText, RecordField,
    ::testing::Values(
        FieldCase{"full_width_brackets_removed", "From: =?UTF-8?B?77yc5bGx55Sw77ye?= <y@example.jp>\r\n",
                  &R::Sender_Name, "山田"},
        FieldCase{"apostrophes_removed", "From: \"'Yamada'\" <y@example.jp>\r\n", &R::Sender_Name, "Yamada"},
        FieldCase{"single_leading_apostrophe_kept", "From: \"'Yamada\" <y@example.jp>\r\n", &R::Sender_Name,
                  "'Yamada"},
        FieldCase{"sender_address", "From: Yamada <y@example.jp>\r\n", &R::Sender_Address, "y@example.jp"},
        FieldCase{"raw_jis_sender_keeps_address", "From: " + jisYamada + " <y@example.jp>\r\n", &R::Sender_Address,
                  "y@example.jp"},
        FieldCase{"raw_jis_sender_name", "From: " + jisYamada + " <y@example.jp>\r\n", &R::Sender_Name, "山田"},
        FieldCase{"cp932_sender_name", "From: \x8E\x52\x93\x63 <y@example.jp>\r\n", &R::Sender_Name, "山田"},
        FieldCase{"subject_encoded_words", "Subject: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= =?UTF-8?B?5bGx55Sw?=\r\n",
                  &R::Message_Subject, "山田山田"},
        FieldCase{"subject_raw_jis", "Subject: Re: " + jisYamada + "\r\n", &R::Message_Subject, "Re: 山田"},
        FieldCase{"subject_raw_cp932", "Subject: \x8C\x8F\x96\xBC\r\n", &R::Message_Subject, "件名"},
        FieldCase{"subject_raw_utf8", "Subject: 件名\r\n", &R::Message_Subject, "件名"},
        FieldCase{"message_id_with_brackets", "Message-ID: <abc@example.jp>\r\n", &R::Message_ID,
                  "<abc@example.jp>"},
        FieldCase{"header_name_case_ignored", "message-id:   <abc@example.jp>  \r\n", &R::Message_ID,
                  "<abc@example.jp>"},
        FieldCase{"account_key", "X-Account-Key: account3\r\n", &R::Account_Key, "account3"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Malformed but readable headers keep their text.
constexpr char kNulHeaders[] = "Message-ID: <ab\0cd@example.jp>\r\nSubject: s\0t\r\n";
// The explicit length keeps the embedded NULs, which building from the bare char pointer would
// stop at; the minus one drops the closing NUL.
const QByteArray nulInId(kNulHeaders, sizeof kNulHeaders - 1);
// A NUL byte is dropped rather than ending the value. A dotted time reads as if written with
// colons, with missing seconds counted as zero. An empty "<>" gives an empty address but keeps the
// name.
INSTANTIATE_TEST_SUITE_P(
    Malformed, RecordField,
    ::testing::Values(
        FieldCase{"nul_does_not_cut_the_message_id", nulInId, &R::Message_ID, "<abcd@example.jp>"},
        FieldCase{"nul_does_not_cut_the_subject", nulInId, &R::Message_Subject, "st"},
        FieldCase{"dotted_time_keeps_its_time", "Date: Fri, 15 May 2026 15.05.33 +0900\r\n", &R::Message_Date,
                  "2026/05/15 15:05:33"},
        FieldCase{"dotted_time_without_seconds", "Date: Fri, 15 May 2026 9.05 +0900\r\n", &R::Message_Date,
                  "2026/05/15 9:05:00"},
        FieldCase{"null_address_keeps_its_name", "From: MAILER-DAEMON <>\r\n", &R::Sender_Name, "MAILER-DAEMON"},
        FieldCase{"null_address_is_empty", "From: MAILER-DAEMON <>\r\n", &R::Sender_Address, ""}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Case does not matter, and longer forms such as full names or a trailing dot still match. The
// result is a two-digit month, or "0" when nothing matches, including for an empty token.
TEST(MonthStrToNum, FindsTheFirstAbbreviationInTheToken) {
    const std::pair<const char*, const char*> cases[] = {
        {"Jan", "01"}, {"JUNE", "06"}, {"Sept.", "09"}, {"december", "12"}, {"xyz", "0"}, {"", "0"}};
    for (const auto& [token, number] : cases)
        EXPECT_EQ(MonthStrToNum(QString::fromLatin1(token)), QString::fromLatin1(number)) << token;
}

// A reader that never loaded anything gives a record equal to a default-built one.
TEST(RecordReader, EmptyReaderGivesAnEmptyRecord) {
    MimeMessageReader reader;
    EXPECT_EQ(readRecordFields(reader, kAccounts), BibliographicRecord());
}

TEST(RecordReader, ReloadForgetsThePreviousMail) {
    MimeMessageReader reader;
    ASSERT_TRUE(reader.loadBytes("Subject: first\r\nMessage-ID: <1@x>\r\n\r\nb\r\n"));
    // The failed load must also drop the mail loaded before, so the record is empty again rather
    // than keeping the first subject and ID.
    EXPECT_FALSE(reader.loadFile("/nonexistent/mail.eml"));
    EXPECT_EQ(readRecordFields(reader, kAccounts), BibliographicRecord());
}

// parseMessageDate reads the record's own date text, with or without a time, and formatMessageDate
// writes it back unchanged. Month 13 and a text not in year/month/day order are invalid.
TEST(RecordReader, MessageDateTextRoundTrips) {
    for (const char* text : {"2024/05/01 0:05:33", "2024/05/01", "1999/12/31 23:59:59"}) {
        const QDateTime parsed = parseMessageDate(QString::fromLatin1(text));
        ASSERT_TRUE(parsed.isValid()) << text;
        EXPECT_EQ(formatMessageDate(parsed), QString::fromLatin1(text));
    }
    EXPECT_FALSE(parseMessageDate("2024/13/01 1:00:00").isValid());
    EXPECT_FALSE(parseMessageDate("Jan/0/ 2022").isValid());
}

}  // namespace
