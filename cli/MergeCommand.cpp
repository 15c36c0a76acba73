// korvessa-cli merge: the dry run of a send. For every entry of a list file
// it prints what a delivery path would send that recipient, through the
// same functions the send runs call.
#include "cli/CliCommand.h"
#include "cli/SenderInputs.h"
#include "sender/JisMapping.h"
#include "sender/MailMerge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korvessa::cli {
namespace {

// Builds the readable report: a header with the subject and sender once, then one block per entry
// numbered from 1, so the first entry shows as "=== 1: ..."; a skipped entry gets one line instead
// of its To, Name, Charset and body.
QString asText(const QList<MergedMessage>& messages, const QString& subject, const QString& fromName,
               const QString& fromAddress) {
    QString out = QStringLiteral("Subject: %1\nFrom: %2 <%3>\n").arg(subject, fromName, fromAddress);
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const MergedMessage& m = messages[i];
        out += QStringLiteral("\n=== %1: %2\n").arg(i + 1).arg(m.entry);
        if (m.skipped) {
            out += QStringLiteral("skipped: no address\n");
            continue;
        }
        out += QStringLiteral("To: %1\nName: %2\nCharset: %3\n\n%4\n").arg(m.address, m.name, m.charset, m.body);
    }
    return out;
}

// One JSON object per entry in list order, skipped ones included with their flag; unlike the text
// form it carries no subject or sender.
QString asJson(const QList<MergedMessage>& messages) {
    QJsonArray array;
    for (const MergedMessage& m : messages) {
        array.append(QJsonObject{{QStringLiteral("entry"), m.entry},
                                 {QStringLiteral("address"), m.address},
                                 {QStringLiteral("name"), m.name},
                                 {QStringLiteral("charset"), m.charset},
                                 {QStringLiteral("body"), m.body},
                                 {QStringLiteral("skipped"), m.skipped}});
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

int runMerge(const ParsedArguments& args) {
    // Without --encoding the body charset is iso-2022-jp; any value other than the two named ones
    // is a usage error, checked before any file is read.
    const QString encoding = args.has("--encoding") ? args.value("--encoding") : QStringLiteral("iso-2022-jp");
    if (encoding != QStringLiteral("iso-2022-jp") && encoding != QStringLiteral("utf-8"))
        return args.usageError(QStringLiteral("--encoding is iso-2022-jp or utf-8"));
    const auto inputs = readSenderInputs(args);
    // An empty result ends the run with status 1 and no further message here.
    if (!inputs) return 1;
    const QString& templateText = inputs->templateText;
    if (isTemplateEmpty(templateText)) {
        printErr(kEmptyTemplateMessage + u'\n');
        return 1;
    }
    // Only the address part of the own-address entry is used as From; an entry without one stops
    // the run before any entry is merged.
    const QString fromAddress = ownAddressOf(args.value("--own-address"));
    if (fromAddress.isEmpty()) {
        printErr(QStringLiteral("korvessa-cli: the own address has no address part\n"));
        return 1;
    }
    const QString fromName = args.value("--from-name");
    // charsetForChoice takes 1 for utf-8 and 0 for iso-2022-jp; its result is the default charset
    // handed to every mergeMessage call.
    const QString defaultCharset = charsetForChoice(encoding == QStringLiteral("utf-8") ? 1 : 0);
    QList<MergedMessage> messages;
    for (const QString& entry : inputs->entries)
        messages << mergeMessage(entry, templateText, fromName, fromAddress, defaultCharset);
    // The subject is mapped with MapForJis only for the text report; --json prints the merged
    // entries alone.
    printOut(args.has(kJsonOption.name) ? asJson(messages)
                                        : asText(messages, MapForJis(args.value("--subject")), fromName, fromAddress));
    return 0;
}

const CommandRegistration registration(
    {{QStringLiteral("merge"),
      QStringLiteral("Prints what a send would give each entry of an address list, without sending."),
      {},
      {{.name = "--list", .value = "FILE", .required = true, .help = "the address list (UTF-8)"},
       {.name = "--template", .value = "FILE", .required = true, .help = "the mail template (text or RTF)"},
       {.name = "--subject", .value = "TEXT", .required = true, .help = "the subject"},
       {.name = "--from-name", .value = "NAME", .required = true, .help = "the sender's name"},
       {.name = "--own-address", .value = "ENTRY", .required = true, .help = "the sender's own address entry"},
       {.name = "--encoding", .value = "iso-2022-jp|utf-8", .help = "the body's charset (default iso-2022-jp)"},
       kJsonOption}},
     runMerge});

}  // namespace
}  // namespace korvessa::cli
