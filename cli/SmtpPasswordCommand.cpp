// korvessa-cli smtp-password set|show: the stored SMTP password in the data
// folder's "$SMTPPass_Code". `set` reads the password from standard input.
#include "app/AppFolders.h"
#include "app/SideFiles.h"
#include "cli/CliCommand.h"
#include "sender/SmtpPasswordFile.h"

#include <QFile>

namespace korvessa::cli {
namespace {

QString passwordFile() {
    return AppFolders::forRunningProgram().sideFile(sidefile::SmtpPassCode);
}

int setPassword() {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) return 1;
    QString password = QString::fromUtf8(in.readAll());
    // The line break that ends the typed line is not part of the password.
    if (password.endsWith(u'\n')) password.chop(1);
    if (password.endsWith(u'\r')) password.chop(1);
    if (password.isEmpty()) {
        printErr(QStringLiteral("korvessa-cli: no password on standard input; the stored one is kept\n"));
        return 1;
    }
    const QString error = storeSmtpPassword(passwordFile(), password);
    if (error.isEmpty()) return 0;
    printErr(error + u'\n');
    return 1;
}

int runSmtpPassword(const ParsedArguments& args) {
    const QString action = args.positional().first();
    if (action == QStringLiteral("set")) return setPassword();
    if (action == QStringLiteral("show")) {
        printOut(readSmtpPasswordFile(passwordFile()) + u'\n');
        return 0;
    }
    return args.usageError(QStringLiteral("\"%1\" is neither set nor show").arg(action));
}

const CommandRegistration registration(
    {{QStringLiteral("smtp-password"),
      QStringLiteral("Stores the SMTP password (set, from standard input) or prints it (show)."),
      {{.name = "set|show", .help = "what to do"}},
      {}},
     runSmtpPassword});

}  // namespace
}  // namespace korvessa::cli
