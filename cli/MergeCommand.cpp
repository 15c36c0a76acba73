// korvessa-cli merge: the dry run of a send. For every entry of a list file
// it prints what a delivery path would send that recipient, through the
// same functions the send runs call.
#include "cli/CliCommand.h"
#include "sender/AddressListFile.h"
#include "sender/JisMapping.h"
#include "sender/MailMerge.h"
#include "sender/TemplateFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

namespace korvessa::cli {
namespace {

const QString kUsage = QStringLiteral(
    "--list FILE --template FILE --subject TEXT --from-name NAME --own-address ENTRY "
    "[--encoding iso-2022-jp|utf-8] [--json]");
const QStringList kRequiredOptions{QStringLiteral("--list"), QStringLiteral("--template"),
                                   QStringLiteral("--subject"), QStringLiteral("--from-name"),
                                   QStringLiteral("--own-address")};
const QStringList kValueOptions = kRequiredOptions + QStringList{QStringLiteral("--encoding")};

struct MergeOptions {
    QMap<QString, QString> values;
    bool json = false;
};

std::optional<MergeOptions> parseOptions(const QStringList& args) {
    MergeOptions options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--json")) {
            options.json = true;
        } else if (kValueOptions.contains(args[i]) && i + 1 < args.size()) {
            options.values.insert(args[i], args[i + 1]);
            ++i;
        } else {
            return std::nullopt;
        }
    }
    for (const QString& required : kRequiredOptions)
        if (!options.values.contains(required)) return std::nullopt;
    const QString encoding = options.values.value(QStringLiteral("--encoding"), QStringLiteral("iso-2022-jp"));
    if (encoding != QStringLiteral("iso-2022-jp") && encoding != QStringLiteral("utf-8")) return std::nullopt;
    return options;
}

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

int runMerge(const QStringList& args) {
    const auto options = parseOptions(args);
    if (!options) {
        printErr(QStringLiteral("usage: korvessa-cli merge %1\n").arg(kUsage));
        return kUsageError;
    }
    const auto value = [&](const char* name) { return options->values.value(QString::fromLatin1(name)); };
    const auto entries = readAddressListFile(value("--list"));
    if (!entries) {
        printErr(QStringLiteral("%1: utf-8文字コードセットで保存してください\n").arg(value("--list")));
        return 1;
    }
    const TemplateFileRead read = readTemplateFile(value("--template"));
    if (!read.text) {
        printErr(read.error + u'\n');
        return 1;
    }
    const QString templateText = read.text->plainText();
    if (isTemplateEmpty(templateText)) {
        printErr(kEmptyTemplateMessage + u'\n');
        return 1;
    }
    const QString fromAddress = ownAddressOf(value("--own-address"));
    if (fromAddress.isEmpty()) {
        printErr(QStringLiteral("korvessa-cli: the own address has no address part\n"));
        return 1;
    }
    const QString defaultCharset = charsetForChoice(value("--encoding") == QStringLiteral("utf-8") ? 1 : 0);
    QList<MergedMessage> messages;
    for (const QString& entry : *entries)
        messages << mergeMessage(entry, templateText, value("--from-name"), fromAddress, defaultCharset);
    printOut(options->json ? asJson(messages)
                           : asText(messages, MapForJis(value("--subject")), value("--from-name"), fromAddress));
    return 0;
}

const CommandRegistration registration({QStringLiteral("merge"), kUsage, runMerge});

}  // namespace
}  // namespace korvessa::cli
