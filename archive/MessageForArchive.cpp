#include "archive/MessageForArchive.h"

#include "app/SideFiles.h"
#include "app/TextCodec.h"
#include "mailread/BodyChoice.h"
#include "mailread/MessageParts.h"
#include "mailread/OutlookRecordReader.h"
#include "mailread/RecordReader.h"
#include "mailread/msg/MsgError.h"
#include "mailread/msg/MsgItem.h"
#include "mailread/msg/MsgPropertyTags.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace korvessa {
namespace {

// The whole file, or nothing when it cannot be read to its end.
std::optional<QByteArray> wholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

// The record, body and HTML of a MIME mail of these bytes; nothing when it
// holds no message. The file is read once, for the parser and the raw body.
std::optional<ShownMessage> readMimeMail(MimeMessageReader& reader, const QByteArray& bytes,
                                         const QStringList& mailAccounts) {
    if (!reader.loadBytes(bytes)) return std::nullopt;
    ShownMessage shown{readRecordFields(reader, mailAccounts), {}, {}};
    // Only a single-part mail may hold its armour where the parser sees no
    // body. The raw body serves only to find armour, and text decoded from
    // these bytes can hold the armour's ASCII line only where the bytes do.
    const bool mayHoldArmour = !hasMimeParts(reader) && bytes.contains("-----BEGIN PGP MESSAGE-----");
    const QString rawBody = mayHoldArmour ? rawBodyLines(reader, decodeUtf8(bytes)) : QString();
    const MailBodyChoice body = chooseMailBody(reader, rawBody);
    shown.record.MailBody = body.body;
    shown.record.mDatType = body.kind;
    shown.html = body.html;
    return shown;
}

void listParts(const MimeMessageReader& reader, ShownMessage& shown) {
    for (const MessagePart& part : messageParts(reader)) {
        const QByteArray content = decodedContent(part.object);
        shown.parts.push_back({part.leaf.isAttachment, part.leaf.contentType, part.leaf.fileName, content.size(),
                               QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()});
    }
}

// Size and digest of a file, read a piece at a time.
std::pair<qint64, QByteArray> digestOf(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) throw MsgError(msgtext::kWriteFailed, path);
    return {file.size(), hash.result().toHex()};
}

// The record, body and HTML of an Outlook item.
ShownMessage outlookMessage(const OutlookItem& item, const QStringList& mailAccounts) {
    const OutlookContent content = readOutlookContent(item);
    ShownMessage shown{readOutlookRecord(item, mailAccounts), content.html, {}};
    shown.record.MailBody = content.body;
    shown.record.mDatType = content.type;
    return shown;
}

void listOutlookParts(const OutlookItem& item, ShownMessage& shown) {
    QTemporaryDir scratch;
    for (int i = 1; i <= item.AttachmentsCount(); ++i) {
        const OutlookAttachment& attachment = item.AttachmentsItem(i);
        ShownPart part{true, attachment.GetProperty((quint32(mapi::kAttachMimeTag) << 16) | mapi::kTypeUnicode),
                       attachment.text(), 0, {}};
        if (attachment.hasContent()) {
            const QString saved = saveAttachmentInto(attachment, scratch.path());
            std::tie(part.size, part.sha256) = digestOf(saved);
            QFile::remove(saved);
        }
        shown.parts.push_back(part);
    }
}

// A .msg file that is a compound file. Some programs save a MIME message
// under that extension; it is read as the MIME message it is.
bool isOutlookItem(const QString& path) {
    if (QFileInfo(path).suffix().compare(QLatin1String("msg"), Qt::CaseInsensitive) != 0) return false;
    QFile file(path);
    return !file.open(QIODevice::ReadOnly) || startsAsCompoundFile(file);
}

}  // namespace

std::optional<ShownMessage> readShownMessage(const QString& path, const QStringList& mailAccounts, QString& error) {
    if (isOutlookItem(path)) {
        try {
            const auto item = MsgItem::open(path);
            ShownMessage shown = outlookMessage(*item, mailAccounts);
            listOutlookParts(*item, shown);
            return shown;
        } catch (const MsgError& e) {
            error = e.text();
            return std::nullopt;
        }
    }
    MimeMessageReader reader;
    const std::optional<QByteArray> bytes = wholeFile(path);
    std::optional<ShownMessage> shown = bytes ? readMimeMail(reader, *bytes, mailAccounts) : std::nullopt;
    if (shown)
        listParts(reader, *shown);
    else
        error = QStringLiteral("no message in %1").arg(path);
    return shown;
}

std::optional<RegistrationInput> readMessageForArchive(const QString& path, const QStringList& mailAccounts) {
    if (isOutlookItem(path)) {
        try {
            return RegistrationInput{outlookMessage(*MsgItem::open(path), mailAccounts).record, path};
        } catch (const MsgError&) {
            return std::nullopt;
        }
    }
    MimeMessageReader reader;
    std::optional<QByteArray> bytes = wholeFile(path);
    if (!bytes) return std::nullopt;
    const std::optional<ShownMessage> shown = readMimeMail(reader, *bytes, mailAccounts);
    if (!shown) return std::nullopt;
    return RegistrationInput{shown->record, path, std::move(bytes)};
}

}  // namespace korvessa
