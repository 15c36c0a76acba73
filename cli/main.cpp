// korvessa-cli: the program's core, scriptable.
#include "app/AppFolders.h"
#include "cli/CliCommand.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

using namespace korvessa::cli;

namespace korvessa::cli {

// A function-local static is constructed on first use, so registrations made from other files'
// static initialisers find it ready, whatever order those files are initialised in.
std::vector<CliCommand>& commandRegistry() {
    static std::vector<CliCommand> commands;
    return commands;
}

// Writes UTF-8 bytes straight through stdio and adds no newline, so callers end their own lines.
void printOut(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

void printErr(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

}  // namespace korvessa::cli

namespace {

void printVerbs(void (*print)(const QString&)) {
    // Copies the registry, so sorting by verb for display leaves the registration order untouched.
    auto commands = commandRegistry();
    std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.table.verb < b.table.verb; });
    print(QStringLiteral("usage: korvessa-cli VERB [ARGS]\n\nverbs:\n"));
    for (const CliCommand& c : commands) print(QStringLiteral("  %1\n").arg(usageLine(c.table)));
    print(QStringLiteral("\n`korvessa-cli VERB --help` describes a verb's arguments and options.\n"));
}

// Help prints the verb's help and exits 0. A wrong parse exits with whatever usageError returns.
// Only a clean parse runs the command.
int runVerb(const CliCommand& command, const QStringList& args) {
    const ParseResult parsed = parseArguments(command.table, args);
    switch (parsed.kind) {
        case ParseResult::Kind::Help: printOut(helpText(command.table)); return 0;
        case ParseResult::Kind::Wrong: return parsed.arguments.usageError(parsed.problem);
        case ParseResult::Kind::Run: break;
    }
    return command.run(parsed.arguments);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Drops the program name, so the first remaining argument is the verb.
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        // With no arguments, the verb list goes to standard error and the exit is a usage error.
        // With --help or -h, it goes to standard output with status 0.
        printVerbs(printErr);
        return kUsageError;
    }
    if (args.first() == QStringLiteral("--help") || args.first() == QStringLiteral("-h")) {
        printVerbs(printOut);
        return 0;
    }
    // A failure to prepare the user's folder is only reported; the verb still runs.
    if (const auto failure = korvessa::AppFolders::prepareForRunningProgram())
        printErr(QStringLiteral("korvessa-cli: cannot create the user's folder %1; settings and archive "
                                "stay in the program's folder %2config\n")
                     .arg(*failure, korvessa::AppFolders::forRunningProgram().ProgramFolder));
    const QString verb = args.takeFirst();
    for (const CliCommand& c : commandRegistry())
        if (c.table.verb == verb) return runVerb(c, args);
    printErr(QStringLiteral("korvessa-cli: unknown verb \"%1\"\n").arg(verb));
    printVerbs(printErr);
    return kUsageError;
}
