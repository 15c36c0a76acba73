/*
 * Sends one message through libcurl's SMTP support. sendOverSmtp initialises curl once and calls
 * attempt. attempt sets up an easy handle from the SmtpServer: the URL and TLS use from the port,
 * certificate checks, an optional login, and one sender and one recipient. It then drives the
 * handle through a multi handle so that Qt events keep being processed. The Conversation shared
 * with the read and debug callbacks feeds out the message bytes and gathers the server's reply
 * lines, and resultOf turns the curl code, the response code and those replies into Sent, Refused
 * or Failed.
 */
#include "sender/delivery/SmtpSession.h"

#include <QCoreApplication>
#include <curl/curl.h>
#include <cstring>
#include <memory>

namespace korvessa {
namespace {

// These deleters let unique_ptr free curl handles and lists on every return path.
struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiCleanup {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void ensureCurlInitialised() {
    // The static local makes curl_global_init run only on the first call; its result is not
    // checked afterwards.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

struct Conversation {
    const QByteArray* message = nullptr;
    qsizetype sent = 0;
    QByteArray lastReply;
    QByteArray refusal;  // the last 4xx or 5xx reply: curl says QUIT after it
};

// curl calls this read callback repeatedly. Each call copies up to size*count bytes from where the
// last call stopped, and returning 0 ends the upload. For example, a 10000-byte message with a
// 4096-byte buffer is sent as 4096, 4096, 1808, then 0.
size_t readMessage(char* buffer, size_t size, size_t count, void* user) {
    auto* conversation = static_cast<Conversation*>(user);
    const qsizetype left = conversation->message->size() - conversation->sent;
    const size_t chunk = std::min(size * count, static_cast<size_t>(left));
    std::memcpy(buffer, conversation->message->constData() + conversation->sent, chunk);
    conversation->sent += static_cast<qsizetype>(chunk);
    return chunk;
}

// Keeps the server's last reply line, so a refusal reaches the user in the
// server's own words.
int watchReplies(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    // Only lines received from the server are examined. A 4xx or 5xx line is also stored apart,
    // because the reply to the QUIT that follows would overwrite lastReply.
    if (type == CURLINFO_HEADER_IN) {
        const QByteArray line = QByteArray(data, static_cast<qsizetype>(size)).trimmed();
        auto* conversation = static_cast<Conversation*>(user);
        if (!line.isEmpty()) conversation->lastReply = line;
        if (line.startsWith('4') || line.startsWith('5')) conversation->refusal = line;
    }
    // curl expects a debug callback to return 0.
    return 0;
}

QByteArray urlFor(const SmtpServer& server) {
    const QByteArray host = server.host.contains(u':') ? "[" + server.host.toUtf8() + "]" : server.host.toUtf8();
    const char* scheme = server.tls() == TlsMode::Implicit ? "smtps://" : "smtp://";
    return scheme + host + ":" + QByteArray::number(server.port());
}

long useSslFor(TlsMode mode) {
    switch (mode) {
    case TlsMode::StartTlsRequired: return CURLUSESSL_ALL;
    case TlsMode::StartTlsIfOffered: return CURLUSESSL_TRY;
    // Implicit mode also asks for CURLUSESSL_ALL, so TLS is required there as well.
    case TlsMode::Implicit: return CURLUSESSL_ALL;
    case TlsMode::None: break;
    }
    return CURLUSESSL_NONE;
}

struct Attempt {
    CURLcode code = CURLE_OK;
    long responseCode = 0;
    QByteArray lastReply;
    QByteArray refusal;
    QString errorText;
};

// Polls the transfer for at most 20 ms per round and processes Qt events between rounds, so the
// window keeps responding and a stop can be requested; with no QCoreApplication instance, events
// are skipped. The result stays CURLE_FAILED_INIT when no DONE message is read, for example after
// curl_multi_perform fails. The easy handle is removed before the multi handle is destroyed, so
// the caller can still query it.
CURLcode performKeepingWindowAlive(CURL* easy) {
    std::unique_ptr<CURLM, MultiCleanup> multi(curl_multi_init());
    curl_multi_add_handle(multi.get(), easy);
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
        if (running) curl_multi_poll(multi.get(), nullptr, 0, 20, nullptr);
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
    }
    CURLcode result = CURLE_FAILED_INIT;
    int queued = 0;
    while (CURLMsg* info = curl_multi_info_read(multi.get(), &queued))
        if (info->msg == CURLMSG_DONE) result = info->data.result;
    curl_multi_remove_handle(multi.get(), easy);
    return result;
}

Attempt attempt(const SmtpServer& server, bool authenticate, const QString& from, const QString& to,
                const QByteArray& message) {
    std::unique_ptr<CURL, EasyCleanup> easy(curl_easy_init());
    Conversation conversation{&message, 0, {}};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray url = urlFor(server);
    const QByteArray mailFrom = "<" + from.toUtf8() + ">";
    // Both addresses are wrapped in angle brackets for MAIL FROM and RCPT TO.
    std::unique_ptr<curl_slist, ListFree> recipients(curl_slist_append(nullptr, ("<" + to.toUtf8() + ">").constData()));
    // These are locals, so the pointers handed to setopt remain valid until the transfer ends.
    const QByteArray user = server.user.toUtf8(), password = server.password.toUtf8(), caFile = server.caFile.toUtf8();

    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_USE_SSL, useSslFor(server.tls()));
    // The server proves who it is before the password or the mail goes out.
    curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // The CA file is passed only when set; otherwise curl keeps its default.
    if (!caFile.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    if (authenticate) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
        // AUTH=LOGIN limits curl to the LOGIN mechanism, and the retry in sendOverSmtp relies on
        // how this fails when the server does not offer LOGIN.
        curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(h, CURLOPT_READDATA, &conversation);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);  // the reply lines reach watchReplies only so
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, watchReplies);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &conversation);
    // Stops curl from using signals, for example for name-lookup timeouts.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // A server that stops answering ends this message, not the whole run.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    // The transfer is aborted when it runs below 1 byte per second for 60 seconds, for example
    // when a server falls silent after connecting.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);

    Attempt result;
    result.code = performKeepingWindowAlive(h);
    // The response code is the last SMTP reply code curl saw; resultOf uses 400 or above to tell a
    // refusal from a connection failure.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.responseCode);
    result.lastReply = conversation.lastReply;
    result.refusal = conversation.refusal;
    // curl's detailed error buffer is preferred, and the generic text for the code is used when
    // the buffer is empty.
    result.errorText = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result.code));
    return result;
}

// These codes are reported as TLS failures before the response code is looked at.
bool isTlsFailure(CURLcode code) {
    return code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CONNECT_ERROR || code == CURLE_USE_SSL_FAILED ||
           code == CURLE_SSL_CACERT_BADFILE || code == CURLE_SSL_CERTPROBLEM;
}

// The checks run in order: success, then TLS, then a server refusal, then any other failure. For
// example, a login rejected with 535 becomes Refused with the authentication prefix, while a
// failed name lookup with response code 0 becomes Failed.
SmtpResult resultOf(const Attempt& done) {
    if (done.code == CURLE_OK) return {SmtpResult::Status::Sent, QString::fromUtf8(done.lastReply)};
    if (isTlsFailure(done.code))
        return {SmtpResult::Status::Failed, QStringLiteral("TLS で接続できません: %1").arg(done.errorText)};
    if (done.responseCode >= 400) {
        const QString reply = QString::fromUtf8(done.refusal);
        if (done.code == CURLE_LOGIN_DENIED)
            return {SmtpResult::Status::Refused, QStringLiteral("認証に失敗しました: %1").arg(reply)};
        return {SmtpResult::Status::Refused, reply};
    }
    return {SmtpResult::Status::Failed, QStringLiteral("送信できません: %1").arg(done.errorText)};
}

}  // namespace

SmtpResult sendOverSmtp(const SmtpServer& server, const QString& from, const QString& to, const QByteArray& message) {
    ensureCurlInitialised();
    // Authentication depends only on a user being set; an empty password is still sent.
    const bool authenticate = !server.user.isEmpty();
    Attempt done = attempt(server, authenticate, from, to, message);
    // A 250 with a refused login means no AUTH was sent: the server does not
    // offer LOGIN, and the message goes out without authentication.
    if (authenticate && done.code == CURLE_LOGIN_DENIED && done.responseCode == 250)
        done = attempt(server, false, from, to, message);
    return resultOf(done);
}

}  // namespace korvessa
