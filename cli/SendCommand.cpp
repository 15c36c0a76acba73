// korvessa-cli send: the send run without a window. The server, port and
// user default to the program's settings and the password is the stored
// one; each recipient's outcome is printed as it comes, and the run's log is
// written to the data folder as the window's run writes it.
#include "app/AppFolders.h"
#include "app/IniFile.h"
#include "app/Settings.h"
#include "app/SideFiles.h"
#include "app/UserDialogs.h"
#include "cli/CliCommand.h"
#include "cli/OptionTable.h"
#include "cli/SenderInputs.h"
#include "sender/SmtpPasswordFile.h"
#include "sender/delivery/EmlFolderDelivery.h"
#include "sender/delivery/SendResultLog.h"
#include "sender/delivery/SendRun.h"
#include "sender/delivery/SmtpDelivery.h"

#include <QDateTime>
#include <QFileInfo>
#include <memory>

namespace korvessa::cli {
namespace {

// The run's messages go to standard error; nothing is asked.
class ConsoleDialogs : public UserDialogs {
public:
    // Every yes/no question of the run is answered yes, since no one is there to answer.
    bool askYesNo(const QString&, bool) override { return true; }
    // CRLF line ends in the run's messages become LF before they go to stderr.
    void showMessage(const QString& text) override { printErr(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + u'\n'); }
    void setStatusText(const QString&) override {}
    // Every file and folder choice comes back empty.
    FileChoice chooseFilesToOpen(const FileDialogRequest&) override { return {}; }
    QString chooseFileToSave(const FileDialogRequest&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
};

QString outcomeLine(const RecipientOutcome& o) {
    // Position 0 is shown with a fixed label instead of a number; the columns are tab-separated in
    // the order position, status, address, name, detail.
    const QString position = o.position == 0 ? QStringLiteral("控え") : QString::number(o.position);
    return QStringList{position, statusText(o.status), o.address, o.name, o.detail}.join(u'\t') + u'\n';
}

int runSend(const ParsedArguments& args) {
    const AppFolders folders = AppFolders::forRunningProgram();
    Settings settings;
    settings.load(IniFile::load(folders.IniFilePath));
    const QString encoding = args.value("--encoding");
    // Unlike merge, an absent --encoding leaves the settings' own encoding as it is.
    if (!encoding.isEmpty() && encoding != QStringLiteral("iso-2022-jp") && encoding != QStringLiteral("utf-8"))
        return args.usageError(QStringLiteral("--encoding is iso-2022-jp or utf-8"));

    const auto inputs = readSenderInputs(args);
    if (!inputs) return 1;
    QVector<AttachmentFile> attachments;
    // Each attachment is named by the file name part of its path, so "/tmp/a/report.pdf" is
    // carried as "report.pdf".
    for (const QString& path : args.values("--attach")) attachments.append({QFileInfo(path).fileName(), path});

    // The options are written into the loaded settings before the request is built from them; the
    // optional ones replace a setting only when given.
    settings.My_MailAddressStr = args.value("--from");
    settings.My_MailSubjectStr = args.value("--subject");
    if (args.has("--from-name")) settings.Msg_FromNameStr = args.value("--from-name");
    // utf-8 is stored as 1 and iso-2022-jp as 0.
    if (!encoding.isEmpty()) settings.Mail_Encode = encoding == QStringLiteral("utf-8") ? 1 : 0;
    if (args.has("--host")) settings.SMTP_HostStr = args.value("--host");
    if (args.has("--port")) settings.SMTP_PortStr = args.value("--port");
    if (args.has("--user")) settings.SMTP_UserStr = args.value("--user");
    if (args.has("--ca-file")) settings.SMTP_CAFileStr = args.value("--ca-file");
    // Every entry of the file is a recipient: a list file has no check marks.
    const SendRequest request = sendRequestFor(settings, inputs->entries, QVector<bool>(inputs->entries.size(), true),
                                               inputs->templateText, attachments);

    std::unique_ptr<MessageDelivery> delivery;
    // --dry-run swaps the SMTP delivery for one that writes .eml files into the given folder; the
    // stored password is read only for a real send.
    if (args.has("--dry-run"))
        delivery = std::make_unique<EmlFolderDelivery>(args.value("--dry-run"));
    else
        delivery = std::make_unique<SmtpDelivery>(
            smtpServerFor(settings, readSmtpPasswordFile(folders.sideFile(sidefile::SmtpPassCode))));
    ConsoleDialogs dialogs;
    // Without a window nobody waits for a mail server's pace but the server.
    SendRun run(request, *delivery, dialogs, SendWaits{0, 0});
    // Each outcome goes to stdout as it arrives, while the run's messages go to stderr through the
    // dialogs.
    run.onOutcome = [](const RecipientOutcome& o) { printOut(outcomeLine(o)); };
    const QDateTime started = QDateTime::currentDateTime();
    const auto outcomes = run.run();
    // An empty result from run() ends with status 1, and no log or report is written.
    if (!outcomes) return 1;
    // finishSendRun gets the start time taken just before the run, along with the data folder, and
    // returns the report whose message ends the run on stderr.
    const SendRunReport report = finishSendRun(*outcomes, folders.MyAppDataPath, started);
    dialogs.showMessage(report.message);
    // The status is 1 when any recipient was not delivered, even though the run itself finished.
    return countNotDelivered(*outcomes) == 0 ? 0 : 1;
}

// Only --list, --template, --subject and --from are required; the server options default to the
// settings.
const CommandRegistration registration(
    {{QStringLiteral("send"),
      QStringLiteral("Sends the template to every entry of an address list, one message each, and prints each "
                     "recipient's outcome."),
      {},
      {{.name = "--list", .value = "FILE", .required = true, .help = "the address list (UTF-8), every entry a recipient"},
       {.name = "--template", .value = "FILE", .required = true, .help = "the mail template (text or RTF)"},
       {.name = "--subject", .value = "TEXT", .required = true, .help = "the subject"},
       {.name = "--from", .value = "ADDR", .required = true, .help = "the sender's own address entry"},
       {.name = "--from-name", .value = "NAME", .help = "the sender's name (default: the settings)"},
       {.name = "--host", .value = "HOST", .help = "the SMTP server (default: the settings)"},
       {.name = "--port", .value = "PORT", .help = "25 STARTTLS, 465 TLS, 587 STARTTLS if offered (default: the settings)"},
       {.name = "--user", .value = "USER", .help = "log in with the stored password (default: the settings)"},
       {.name = "--ca-file", .value = "FILE", .help = "a CA trusted besides the system's (default: the settings)"},
       {.name = "--encoding", .value = "iso-2022-jp|utf-8", .help = "charset of entries without >J or >U"},
       {.name = "--attach", .value = "FILE", .repeatable = true, .help = "a file every message carries"},
       {.name = "--dry-run", .value = "FOLDER", .help = "write the messages as .eml files there instead of sending"}}},
     runSend});

}  // namespace
}  // namespace korvessa::cli
