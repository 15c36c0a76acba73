// Messages sent to a real SMTP server on loopback and read back with GMime.
#include "sender/AddressEntry.h"
#include "sender/delivery/SendResultLog.h"
#include "sender/delivery/SendRun.h"
#include "sender/delivery/SmtpDelivery.h"
#include "tests/sender/delivery/ReceivedMailParser.h"
#include "tests/sender/delivery/SmtpTestServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvessa {
namespace {

using test::parseReceived;
using test::ReceivedMail;
using test::SmtpServerMode;
using test::SmtpTestServer;

// Both SendWaits values are zero; this is passed to each SendRun built in this file.
constexpr SendWaits kNoWaits{0, 0};
// The sender's own address. It is the envelope sender of every message and the recipient of the
// copy whenever it is not already listed.
const QString kOwn = QStringLiteral("sender@example.com");

// Points the client at the loopback test server by name and gives the port as text, so the port
// goes through the same parsing the bad-port rows below exercise.
SmtpServer serverAt(const SmtpTestServer& server, TlsMode mode) {
    SmtpServer s;
    s.host = QStringLiteral("localhost");
    s.portText = QString::number(server.port());
    s.tlsMode = mode;
    return s;
}

// Builds the shared request: a template using the [$ToName], [$FrmName] and [$FrmAddress]
// placeholders, with half-width kana, a wave dash and ASCII quotes; a subject long enough to need
// folding; and two checked recipients written as name then address.
SendRequest japaneseRequest(const QString& charset) {
    SendRequest request;
    request.templateText = QStringLiteral("拝啓 [$ToName]\n差出人: [$FrmName] <[$FrmAddress]>\nｶﾞｲﾄﾞ～を送ります, 'よろしく'\n");
    request.subject = QStringLiteral("【ご案内】新しい見積書と納品書についてのお知らせです（第二版）");
    request.fromName = QStringLiteral("送信 花子");
    request.ownAddressEntry = QStringLiteral("送信 花子 ") + kOwn;
    request.entries = {QStringLiteral("山田太郎 taro@example.com"), QStringLiteral("鈴木次郎 jiro@example.com")};
    request.checks = {true, true};
    request.defaultCharset = charset;
    return request;
}

// The expected body, written out rather than computed: the personalised
// template after the JIS mapping.
QString expectedBody(const QString& toName, const QString& charset) {
    // ISO-2022-JP widens half-width kana; its wave dash reads back as
    // Windows reads it (U+FF5E).
    const bool jis = charset == kCharsetIso2022Jp;
    // %1 is the recipient's name. The sender's name and address come from fromName and the
    // own-address entry, not from the recipient entries.
    return QStringLiteral("拝啓 %1\n差出人: 送信 花子 <sender@example.com>\n%2%3を送ります, 'よろしく'\n")
        .arg(toName, jis ? QStringLiteral("ガイド") : QStringLiteral("ｶﾞｲﾄﾞ"), jis ? QStringLiteral("～") : QStringLiteral("〜"));
}

// Builds one SmtpDelivery and one SendRun for the request and returns the run's result. It is
// empty when the run stops before sending, as the failure rows below expect; otherwise it holds
// one outcome per checked recipient plus any copy.
std::optional<std::vector<RecipientOutcome>> runAgainst(SmtpServer server, const SendRequest& request,
                                                        test::ScriptedDialogs& dialogs) {
    SmtpDelivery delivery(std::move(server));
    SendRun run(request, delivery, dialogs, kNoWaits);
    return run.run();
}

// One row of the wire test: the gtest name suffix, the default charset, and whether two
// attachments are added.
struct WireCase {
    const char* name;
    QString charset;
    bool attachments;
};

class MessageOnTheWire : public ::testing::TestWithParam<WireCase> {};

// Sends over a plain connection and then parses the bytes the server captured, so the checks cover
// the encoding as it went over the wire, not just the request.
TEST_P(MessageOnTheWire, DecodesToThePersonalisedText) {
    const WireCase& c = GetParam();
    SmtpTestServer server;
    ASSERT_TRUE(server.started());
    QTemporaryDir files;
    SendRequest request = japaneseRequest(c.charset);
    QByteArray binary;
    // Makes 70000 bytes of non-text data, long enough to span many encoded lines, so that any
    // change in transit shows up in the byte comparison.
    for (int i = 0; i < 70000; ++i) binary.append(static_cast<char>((i * 7 + i / 256) & 0xFF));
    // The note mixes a CRLF ending and a bare LF ending. The byte comparison below shows the
    // attachment keeps both as they were.
    const QByteArray note = "line one\r\nline two\n";
    if (c.attachments) {
        test::writeAll(files.filePath(QStringLiteral("data.bin")), binary);
        test::writeAll(files.filePath(QStringLiteral("見積書（改）.txt")), note);
        // Each attachment pair gives the display name first and the file on disk second.
        request.attachments = {{QStringLiteral("data.bin"), files.filePath(QStringLiteral("data.bin"))},
                               {QStringLiteral("見積書（改）.txt"), files.filePath(QStringLiteral("見積書（改）.txt"))}};
    }
    test::ScriptedDialogs dialogs;
    const auto outcomes = runAgainst(serverAt(server, TlsMode::None), request, dialogs);
    ASSERT_TRUE(outcomes);
    ASSERT_EQ(outcomes->size(), 3u);  // two recipients and the copy to the sender
    for (const RecipientOutcome& o : *outcomes) EXPECT_EQ(o.status, DeliveryStatus::Sent) << o.detail.toStdString();

    const std::vector<ReceivedMail> mails = server.received();
    ASSERT_EQ(mails.size(), 3u);
    const QStringList to{QStringLiteral("taro@example.com"), QStringLiteral("jiro@example.com"), kOwn};
    const QStringList names{QStringLiteral("山田太郎"), QStringLiteral("鈴木次郎"), QStringLiteral("送信 花子")};
    for (size_t i = 0; i < mails.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mails[i].mailFrom, kOwn);
        // Each message has exactly one envelope recipient, so no recipient's address reaches
        // another's transaction.
        EXPECT_EQ(mails[i].recipients, QStringList{to[static_cast<int>(i)]});  // one recipient per message
        const test::ParsedMail mail = parseReceived(mails[i].bytes);
        EXPECT_EQ(mail.to, to[static_cast<int>(i)]);
        EXPECT_EQ(mail.fromName, QStringLiteral("送信 花子"));
        EXPECT_EQ(mail.fromAddress, kOwn);
        EXPECT_EQ(mail.subject, QStringLiteral("【ご案内】新しい見積書と納品書についてのお知らせです（第二版）"));
        EXPECT_EQ(mail.textCharset, c.charset);
        EXPECT_EQ(mail.body, expectedBody(names[static_cast<int>(i)], c.charset));
        // Every header line, once folded, must stay within 77 bytes. This is what makes the long
        // subject split into several encoded words.
        for (const QByteArray& line : mail.headerLines) EXPECT_LE(line.size(), 77) << line.toStdString();
        QByteArray subjectLine;
        for (const QByteArray& line : mail.headerLines)
            if (line.startsWith("Subject:")) subjectLine = line;
        // The subject has to use base64 encoded words labelled with the message's own charset.
        EXPECT_TRUE(subjectLine.contains("=?" + c.charset.toLatin1() + "?B?")) << subjectLine.toStdString();
        // With attachments, the text part is quoted-printable inside multipart/mixed, after the
        // fixed preamble. Without them, the whole message is a single text/plain part in base64.
        if (c.attachments) {
            EXPECT_EQ(mail.contentType, QStringLiteral("multipart/mixed"));
            EXPECT_EQ(mail.textEncoding, QStringLiteral("quoted-printable"));
            EXPECT_EQ(mail.preamble, QStringLiteral("This is a multi-part message in MIME format"));
            ASSERT_EQ(mail.attachments.size(), 2);
            EXPECT_EQ(mail.attachments[0].name, QStringLiteral("data.bin"));
            // The binary attachment must decode back byte for byte.
            EXPECT_EQ(mail.attachments[0].content, binary);
            EXPECT_EQ(mail.attachments[1].name, QStringLiteral("見積書（改）.txt"));  // mapped for JIS
            EXPECT_EQ(mail.attachments[1].content, note);
        } else {
            EXPECT_EQ(mail.contentType, QStringLiteral("text/plain"));
            EXPECT_EQ(mail.textEncoding, QStringLiteral("base64"));
        }
    }
}

// The lambda makes each row's name the test name suffix, so a failure names its charset and
// attachment case.
INSTANTIATE_TEST_SUITE_P(Charsets, MessageOnTheWire,
                         ::testing::Values(WireCase{"iso2022jp", kCharsetIso2022Jp, false},
                                           WireCase{"iso2022jp_attachments", kCharsetIso2022Jp, true},
                                           WireCase{"utf8", kCharsetUtf8, false},
                                           WireCase{"utf8_attachments", kCharsetUtf8, true}),
                         [](const ::testing::TestParamInfo<WireCase>& row) { return std::string(row.param.name); });

// A ">U" suffix on one entry switches only that recipient's message to UTF-8. The other messages
// keep the request's ISO-2022-JP default.
TEST(MessageOnTheWire, EntryOptionChoosesTheCharsetOfItsMessageOnly) {
    SmtpTestServer server;
    ASSERT_TRUE(server.started());
    SendRequest request = japaneseRequest(kCharsetIso2022Jp);
    // The own address is listed bare, with no name, as the third checked entry.
    request.entries = {QStringLiteral("山田太郎 taro@example.com>U"), QStringLiteral("鈴木次郎 jiro@example.com"),
                       kOwn};
    request.checks = {true, true, true};
    test::ScriptedDialogs dialogs;
    ASSERT_TRUE(runAgainst(serverAt(server, TlsMode::None), request, dialogs));
    const auto mails = server.received();
    ASSERT_EQ(mails.size(), 3u);  // the sender is listed: no extra copy
    EXPECT_EQ(parseReceived(mails[0].bytes).textCharset, kCharsetUtf8);
    EXPECT_EQ(parseReceived(mails[1].bytes).textCharset, kCharsetIso2022Jp);
    // The listed own address gets its message as an ordinary recipient, third in order.
    EXPECT_EQ(mails[2].recipients, QStringList{kOwn});
}

// One TLS or login case: the server setup, the client's TLS mode, which CA file the client is
// given, the login credentials, and the status and detail fragment expected for the first
// recipient.
struct TlsCase {
    const char* name;
    SmtpServerMode server;
    TlsMode client;
    bool trustTestCa;
    bool otherCa;
    QString user, password;
    DeliveryStatus expected;
    const char* detailContains;
};

class TlsAndLogin : public ::testing::TestWithParam<TlsCase> {};

// Two recipients are sent, so the received count shows whether the whole run went through or
// nothing reached the server.
TEST_P(TlsAndLogin, SendsOnlyWhenTheModeAllows) {
    const TlsCase& c = GetParam();
    SmtpTestServer server(c.server);
    ASSERT_TRUE(server.started());
    SmtpServer client = serverAt(server, c.client);
    // trustTestCa and otherCa choose the client's CA file. With neither set, caFile keeps its
    // default, which the port25_not_in_system_store row expects to fail.
    if (c.trustTestCa) client.caFile = SmtpTestServer::caFile();
    if (c.otherCa) client.caFile = SmtpTestServer::otherCaFile();
    client.user = c.user;
    client.password = c.password;
    SendRequest request = japaneseRequest(kCharsetUtf8);
    request.entries = {QStringLiteral("taro@example.com"), kOwn};
    request.checks = {true, true};
    test::ScriptedDialogs dialogs;
    const auto outcomes = runAgainst(client, request, dialogs);
    ASSERT_TRUE(outcomes);
    ASSERT_EQ(outcomes->size(), 2u);
    const RecipientOutcome& first = outcomes->front();
    EXPECT_EQ(first.status, c.expected) << first.detail.toStdString();
    EXPECT_TRUE(first.detail.contains(QString::fromUtf8(c.detailContains))) << first.detail.toStdString();
    // On success both messages arrive. On a TLS or login failure none arrive, so such a failure
    // ends the run before the first message rather than failing one recipient at a time.
    EXPECT_EQ(server.received().size(), c.expected == DeliveryStatus::Sent ? 2u : 0u);
}

// A server offering STARTTLS with the named certificate pair. The default pair is the one issued
// for the test server's host.
SmtpServerMode startTls(const QString& certificate = QStringLiteral("server")) {
    SmtpServerMode m;
    m.startTls = true;
    m.certificate = certificate;
    return m;
}
SmtpServerMode implicitTls() {
    SmtpServerMode m;
    m.implicitTls = true;
    return m;
}
// A server that requires the fixed user and password. With login false it still offers AUTH, but
// without the LOGIN mechanism.
SmtpServerMode withAuth(bool login) {
    SmtpServerMode m;
    m.user = QStringLiteral("hanako");
    m.password = QStringLiteral("pass word");
    m.noLogin = !login;
    return m;
}

// These match the credentials set in withAuth. The space in the password checks that it is sent
// whole.
const QString kUser = QStringLiteral("hanako");
const QString kPass = QStringLiteral("pass word");
const QString kNone;

// StartTlsRequired fails when STARTTLS is not offered or the certificate is not trusted.
// StartTlsIfOffered sends in plain text only when STARTTLS is not offered, and never after a
// failed handshake. With no LOGIN mechanism the mail still goes out even though credentials are
// set.
INSTANTIATE_TEST_SUITE_P(
    Modes, TlsAndLogin,
    ::testing::Values(
        TlsCase{"port25_starttls", startTls(), TlsMode::StartTlsRequired, true, false, kNone, kNone, DeliveryStatus::Sent, ""},
        TlsCase{"port25_without_starttls", {}, TlsMode::StartTlsRequired, true, false, kNone, kNone, DeliveryStatus::NotSent, "TLS"},
        TlsCase{"port587_without_starttls", {}, TlsMode::StartTlsIfOffered, true, false, kNone, kNone, DeliveryStatus::Sent, ""},
        TlsCase{"port587_starttls", startTls(), TlsMode::StartTlsIfOffered, true, false, kNone, kNone, DeliveryStatus::Sent, ""},
        TlsCase{"port465_implicit", implicitTls(), TlsMode::Implicit, true, false, kNone, kNone, DeliveryStatus::Sent, ""},
        TlsCase{"port465_untrusted_ca", implicitTls(), TlsMode::Implicit, false, true, kNone, kNone, DeliveryStatus::NotSent, "TLS"},
        TlsCase{"port25_not_in_system_store", startTls(), TlsMode::StartTlsRequired, false, false, kNone, kNone, DeliveryStatus::NotSent, "TLS"},
        TlsCase{"port587_wrong_host_never_plain", startTls(QStringLiteral("elsewhere")), TlsMode::StartTlsIfOffered, true, false, kNone, kNone, DeliveryStatus::NotSent, "TLS"},
        TlsCase{"login_accepted", withAuth(true), TlsMode::None, false, false, kUser, kPass, DeliveryStatus::Sent, ""},
        TlsCase{"login_refused", withAuth(true), TlsMode::None, false, false, kUser, QStringLiteral("wrong"), DeliveryStatus::Refused, "535"},
        TlsCase{"login_over_starttls", [] { SmtpServerMode m = withAuth(true); m.startTls = true; return m; }(), TlsMode::StartTlsRequired, true, false, kUser, kPass, DeliveryStatus::Sent, ""},
        TlsCase{"no_login_mechanism_sends_anyway", withAuth(false), TlsMode::None, false, false, kUser, kPass, DeliveryStatus::Sent, ""}),
    [](const ::testing::TestParamInfo<TlsCase>& row) { return std::string(row.param.name); });

// Four entries: one sent, one refused by the server with 550, one that is not a full address, and
// one unchecked. The unchecked entry gets no outcome, and the fourth outcome is the copy to the
// sender.
TEST(SmtpRun, RefusedAndInvalidRecipientsAreListedAndLogged) {
    SmtpServerMode mode;
    mode.refused = {QStringLiteral("gone@example.com")};
    SmtpTestServer server(mode);
    ASSERT_TRUE(server.started());
    SendRequest request = japaneseRequest(kCharsetIso2022Jp);
    request.entries = {QStringLiteral("山田太郎 taro@example.com"), QStringLiteral("不在三郎 gone@example.com"),
                       QStringLiteral("名前だけ nul"), QStringLiteral("未選択 unchecked@example.com")};
    request.checks = {true, true, true, false};
    test::ScriptedDialogs dialogs;
    const auto outcomes = runAgainst(serverAt(server, TlsMode::None), request, dialogs);
    ASSERT_TRUE(outcomes);
    ASSERT_EQ(outcomes->size(), 4u);
    EXPECT_EQ((*outcomes)[0].status, DeliveryStatus::Sent);
    EXPECT_EQ((*outcomes)[1].status, DeliveryStatus::Refused);
    // The refusal detail carries the server's reply, starting with its code.
    EXPECT_TRUE((*outcomes)[1].detail.startsWith(QStringLiteral("550"))) << (*outcomes)[1].detail.toStdString();
    EXPECT_EQ((*outcomes)[2].status, DeliveryStatus::NotSent);
    EXPECT_EQ((*outcomes)[2].detail, kNotFullAddressDetail);
    EXPECT_EQ((*outcomes)[3].position, 0);  // the copy to the sender
    EXPECT_EQ((*outcomes)[3].status, DeliveryStatus::Sent);
    EXPECT_EQ(server.received().size(), 2u);
    EXPECT_EQ(dialogs.statusTexts.last(), kRunFinishedStatus);
    // The progress text counts the checked entries plus the copy, so it shows 2 of 4 while the
    // refused entry is being sent.
    EXPECT_TRUE(dialogs.statusTexts.contains(QStringLiteral("メール送信中(2/4) TO:不在三郎")));

    QTemporaryDir data;
    // A fixed timestamp makes the log name predictable. The data folder is passed with a trailing
    // slash because the log name is appended to it directly.
    const SendRunReport report =
        finishSendRun(*outcomes, data.path() + u'/', QDateTime(QDate(2026, 12, 12), QTime(9, 5, 7)));
    const QString log = report.logPath;
    // The log name is built from the timestamp as year, month and day, then hour, minute and
    // second.
    EXPECT_TRUE(log.endsWith(QStringLiteral("/$SendResult_20261212_090507.csv")));
    EXPECT_NE(report.message, kRunFinishedMessage);
    // When anything failed, the message differs from kRunFinishedMessage, gives the sent count out
    // of the total, and names the log path.
    EXPECT_TRUE(report.message.contains(QStringLiteral("4 件中 2 件")));
    EXPECT_TRUE(report.message.contains(log));
    const QStringList lines = QString::fromUtf8(test::readAll(log)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One line comes before the four outcome rows. Rows end in CRLF, every field is quoted, and
    // the copy's first column holds a label instead of a position.
    ASSERT_EQ(lines.size(), 5);
    // For a sent message the last column holds the server's reply.
    EXPECT_EQ(lines[1], QStringLiteral("\"1\",\"山田太郎\",\"taro@example.com\",\"送信済み\",\"250 Message accepted\""));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("\"2\",\"不在三郎\",\"gone@example.com\",\"拒否\",\"550")));
    EXPECT_EQ(lines[3], QStringLiteral("\"3\",\"名前だけ\",\"nul\",\"未送信\",\"%1\"").arg(kNotFullAddressDetail));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("\"控え\",\"送信 花子\",\"sender@example.com\",\"送信済み\"")));
}

// When every message is sent, the report uses the plain finished message.
TEST(SmtpRun, AllSentEndsWithThePlainMessage) {
    SmtpTestServer server;
    ASSERT_TRUE(server.started());
    test::ScriptedDialogs dialogs;
    const auto outcomes = runAgainst(serverAt(server, TlsMode::None), japaneseRequest(kCharsetUtf8), dialogs);
    ASSERT_TRUE(outcomes);
    QTemporaryDir data;
    const SendRunReport report = finishSendRun(*outcomes, data.path() + u'/', QDateTime::currentDateTime());
    EXPECT_EQ(report.message, kRunFinishedMessage);
    EXPECT_TRUE(QFile::exists(report.logPath));  // a full success is logged too
}

// The stop is requested from the first outcome callback. The message in progress completes, and
// every remaining recipient, the copy included, is listed as not sent with kStoppedDetail.
TEST(SmtpRun, StopEndsAfterTheMessageInProgress) {
    SmtpTestServer server;
    ASSERT_TRUE(server.started());
    SendRequest request = japaneseRequest(kCharsetUtf8);
    request.entries << QStringLiteral("三 three@example.com") << QStringLiteral("四 four@example.com");
    request.checks << true << true;
    SmtpDelivery delivery(serverAt(server, TlsMode::None));
    test::ScriptedDialogs dialogs;
    SendRun run(request, delivery, dialogs, kNoWaits);
    run.onOutcome = [&](const RecipientOutcome&) { run.requestStop(); };
    const auto outcomes = run.run();
    ASSERT_TRUE(outcomes);
    ASSERT_EQ(outcomes->size(), 5u);  // four recipients and the copy, all listed
    EXPECT_EQ((*outcomes)[0].status, DeliveryStatus::Sent);
    for (size_t i = 1; i < outcomes->size(); ++i) {
        EXPECT_EQ((*outcomes)[i].status, DeliveryStatus::NotSent);
        EXPECT_EQ((*outcomes)[i].detail, kStoppedDetail);
    }
    EXPECT_EQ(server.received().size(), 1u);
}

// Each row is a problem that would fail every message: an unparsable port, an out-of-range port,
// an unreadable attachment, or a body of only whitespace. The run returns no outcomes, shows
// exactly one message, and the server receives nothing.
TEST(SmtpRun, WhatWouldFailEveryMessageIsSaidOnceAndNothingIsSent) {
    SmtpTestServer server;
    ASSERT_TRUE(server.started());
    struct Row {
        QString port;
        QString attachment;
        QString templateText;
        QString expectedStart;
    };
    const QString body = QStringLiteral("本文");
    // 70000 is above the highest TCP port. The last row's body has only spaces and a CRLF, which
    // counts as no body.
    const std::vector<Row> rows{
        {QStringLiteral("25x"), QString(), body, QStringLiteral("SMTP Port の値 \"25x\"")},
        {QStringLiteral("70000"), QString(), body, QStringLiteral("SMTP Port の値 \"70000\"")},
        {QString::number(server.port()), QStringLiteral("/nonexistent/見積書.pdf"), body, QStringLiteral("添付ファイルを読めません")},
        {QString::number(server.port()), QString(), QStringLiteral(" \r\n "), QStringLiteral("メッセージ本文がありません")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expectedStart.toStdString());
        SmtpServer client = serverAt(server, TlsMode::None);
        client.portText = row.port;
        SendRequest request = japaneseRequest(kCharsetUtf8);
        request.templateText = row.templateText;
        if (!row.attachment.isEmpty()) request.attachments = {{QStringLiteral("見積書.pdf"), row.attachment}};
        test::ScriptedDialogs dialogs;
        EXPECT_FALSE(runAgainst(client, request, dialogs));
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].startsWith(row.expectedStart)) << dialogs.messages[0].toStdString();
    }
    EXPECT_TRUE(server.received().empty());
}

// Ports 25, 465 and 587 get their own TLS modes and any other port gets none. parsePort trims
// spaces and rejects zero, negative and empty text.
TEST(SmtpPort, ChoosesTheTlsMode) {
    EXPECT_EQ(tlsModeForPort(25), TlsMode::StartTlsRequired);
    EXPECT_EQ(tlsModeForPort(465), TlsMode::Implicit);
    EXPECT_EQ(tlsModeForPort(587), TlsMode::StartTlsIfOffered);
    EXPECT_EQ(tlsModeForPort(2525), TlsMode::None);
    EXPECT_EQ(parsePort(QStringLiteral(" 587 ")), 587);
    EXPECT_FALSE(parsePort(QStringLiteral("0")));
    EXPECT_FALSE(parsePort(QStringLiteral("-25")));
    EXPECT_FALSE(parsePort(QStringLiteral("")));
}

}  // namespace
}  // namespace korvessa
