// korvessa-cli smtp-password set|show: the stored SMTP password in the data
// folder's "$SMTPPass_Code". `set` reads the password from standard input.
#include "app/AppFolders.h"
#include "app/SideFiles.h"
#include "cli/CliCommand.h"
#include "sender/SmtpPasswordFile.h"

#include <QFile>

namespace korvessa::cli {
namespace {

// The one side file that both set and show use, found in the running program's folders.
QString passwordFile() {
    return AppFolders::forRunningProgram().sideFile(sidefile::SmtpPassCode);
}

int setPassword() {
    QFile in;
    // Reads standard input to its end; a trailing newline is not stripped here and stays in
    // `typed` for typedPasswordProblem to judge.
    if (!in.open(stdin, QIODevice::ReadOnly)) return 1;
    const QString typed = QString::fromUtf8(in.readAll());
    // A rejected password returns before anything is written, so the file keeps its earlier
    // content.
    if (const QString problem = typedPasswordProblem(typed); !problem.isEmpty()) {
        printErr(QStringLiteral("korvessa-cli: %1; the stored password is kept\n").arg(problem));
        return 1;
    }
    // storeSmtpPassword reports failure as a nonempty message.
    const QString error = storeSmtpPassword(passwordFile(), typed);
    if (error.isEmpty()) return 0;
    printErr(error + u'\n');
    return 1;
}

int runSmtpPassword(const ParsedArguments& args) {
    // first() relies on the parser having supplied the one positional argument.
    const QString action = args.positional().first();
    if (action == QStringLiteral("set")) return setPassword();
    if (action == QStringLiteral("show")) {
        // show prints whatever readSmtpPasswordFile returns, followed by a newline, and always
        // exits 0.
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
