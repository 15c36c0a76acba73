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
    const QString typed = QString::fromUtf8(in.readAll());
    if (const QString problem = typedPasswordProblem(typed); !problem.isEmpty()) {
        printErr(QStringLiteral("korvessa-cli: %1; the stored password is kept\n").arg(problem));
        return 1;
    }
    const QString error = storeSmtpPassword(passwordFile(), typed);
    if (error.isEmpty()) return 0;
    printErr(error + u'\n');
    return 1;
}

int runSmtpPassword(const QStringList& args) {
    if (args == QStringList{QStringLiteral("set")}) return setPassword();
    if (args == QStringList{QStringLiteral("show")}) {
        printOut(readSmtpPasswordFile(passwordFile()) + u'\n');
        return 0;
    }
    printErr(QStringLiteral("usage: korvessa-cli smtp-password set|show\n"));
    return kUsageError;
}

const CommandRegistration registration({QStringLiteral("smtp-password"), QStringLiteral("set|show"), runSmtpPassword});

}  // namespace
}  // namespace korvessa::cli
