/*
 * Turns a verb's table of argument and option rows into its usage line, its --help text and a
 * parser for one run's arguments. parseArguments first looks for a help request, then reads each
 * argument in turn and matches options by name against the table. When every argument is read, it
 * checks for missing required options and for too few or too many positional arguments. The
 * ParsedArguments it fills keeps the usage line, so a command can report later problems through
 * usageError in the same form as the parser's own errors.
 */
#include "cli/OptionTable.h"

#include "cli/CliCommand.h"

#include <algorithm>

namespace korvessa::cli {
namespace {

QString nameOf(const OptionRow& row) { return QString::fromLatin1(row.name); }

// A required option with a value shows as "--db PATH", an optional flag as "[--json]", and a
// repeatable optional one as "[--body LINE]...".
QString optionUsage(const OptionRow& row) {
    QString text = nameOf(row);
    if (!row.isFlag()) text += u' ' + QString::fromLatin1(row.value);
    if (!row.required) text = u'[' + text + u']';
    if (row.repeatable) text += QStringLiteral("...");
    return text;
}

QString argumentUsage(const ArgumentRow& row) {
    return QString::fromLatin1(row.name) + (row.repeatable ? QStringLiteral("...") : QString());
}

const OptionRow* findOption(const VerbTable& table, const QString& name) {
    const auto row = std::find_if(table.options.begin(), table.options.end(),
                                  [&](const OptionRow& r) { return nameOf(r) == name; });
    return row == table.options.end() ? nullptr : &*row;
}

// Only arguments before "--" count, so "x -- --help" is not a help request, and "--help=x" is not
// one either.
bool asksForHelp(const QStringList& args) {
    for (const QString& a : args) {
        if (a == u"--") return false;
        if (a == u"--help" || a == u"-h") return true;
    }
    return false;
}

bool looksLikeOption(const QString& arg) { return arg.startsWith(u'-') && arg.size() > 1; }

// What is wrong with the arguments once every one is read; empty when nothing.
QString missingPart(const VerbTable& table, const ParsedArguments& parsed) {
    for (const OptionRow& row : table.options)
        if (row.required && !parsed.has(row.name)) return QStringLiteral("%1 is missing").arg(nameOf(row));
    const QStringList& given = parsed.positional();
    const bool repeatable =
        std::any_of(table.arguments.begin(), table.arguments.end(), [](const ArgumentRow& r) { return r.repeatable; });
    const qsizetype needed = static_cast<qsizetype>(table.arguments.size());
    if (given.size() < needed) return QStringLiteral("%1 is missing").arg(QString::fromLatin1(table.arguments[static_cast<size_t>(given.size())].name));
    // A repeatable row anywhere in the table lets any count above the row count pass.
    if (given.size() > needed && !repeatable) return QStringLiteral("stray argument \"%1\"").arg(given[needed]);
    return {};
}

}  // namespace

QString usageLine(const VerbTable& table) {
    QStringList parts{QStringLiteral("korvessa-cli"), table.verb};
    for (const OptionRow& row : table.options)
        if (row.required) parts << optionUsage(row);
    for (const ArgumentRow& row : table.arguments) parts << argumentUsage(row);
    for (const OptionRow& row : table.options)
        if (!row.required) parts << optionUsage(row);
    return parts.join(u' ');
}

QString helpText(const VerbTable& table) {
    QList<std::pair<QString, QString>> lines;
    for (const ArgumentRow& row : table.arguments)
        lines.append({argumentUsage(row), QString::fromUtf8(row.help)});
    for (const OptionRow& row : table.options) {
        QString shown = nameOf(row);
        if (!row.isFlag()) shown += u' ' + QString::fromLatin1(row.value);
        QString help = QString::fromUtf8(row.help);
        if (row.repeatable) help += QStringLiteral(" (may be repeated)");
        lines.append({shown, help});
    }
    qsizetype width = 0;
    // Names are padded to the widest, so the help texts start in one column.
    for (const auto& line : lines) width = std::max(width, line.first.size());
    QString text = QStringLiteral("usage: %1\n\n%2\n").arg(usageLine(table), table.summary);
    // The blank line after the summary is added only when at least one line follows it.
    if (!lines.isEmpty()) text += u'\n';
    for (const auto& [shown, help] : lines) text += QStringLiteral("  %1  %2\n").arg(shown.leftJustified(width), help);
    return text;
}

int ParsedArguments::usageError(const QString& problem) const {
    printErr(QStringLiteral("korvessa-cli: %1\nusage: %2\n").arg(problem, usage_));
    return kUsageError;
}

ParseResult parseArguments(const VerbTable& table, const QStringList& args) {
    // The usage line is computed before parsing, so even a Wrong or Help result carries it.
    ParseResult result{ParseResult::Kind::Run, QString(), ParsedArguments(usageLine(table))};
    if (asksForHelp(args)) {
        result.kind = ParseResult::Kind::Help;
        return result;
    }
    // Each error stops the parse at the first problem and returns the result as filled so far.
    const auto wrong = [&](const QString& problem) {
        result.kind = ParseResult::Kind::Wrong;
        result.problem = problem;
        return result;
    };
    ParsedArguments& parsed = result.arguments;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == u"--") {
            parsed.positional_ << args.mid(i + 1);
            break;
        }
        if (!looksLikeOption(arg)) {
            parsed.positional_ << arg;
            continue;
        }
        // Only the first '=' splits, so "--subject=a=b" gives the value "a=b".
        const qsizetype equals = arg.indexOf(u'=');
        const QString name = equals < 0 ? arg : arg.left(equals);
        const OptionRow* row = findOption(table, name);
        if (!row) return wrong(QStringLiteral("unknown option %1").arg(name));
        // Repeats are checked before the entry is made, because the lookup below inserts an empty
        // value list for the name; that empty list is how a given flag shows up in has().
        if (parsed.options_.contains(name) && !row->repeatable) return wrong(QStringLiteral("%1 is given twice").arg(name));
        QStringList& values = parsed.options_[name];
        if (row->isFlag()) {
            if (equals >= 0) return wrong(QStringLiteral("%1 takes no value").arg(name));
            continue;
        }
        if (equals >= 0) {
            values << arg.mid(equals + 1);
        } else if (i + 1 < args.size() && !args[i + 1].startsWith(QStringLiteral("--"))) {
            values << args[++i];
        } else {
            return wrong(QStringLiteral("%1 needs a value").arg(name));
        }
    }
    // The missing and stray checks run only after a full pass, so an unknown option is reported
    // before a missing one.
    const QString missing = missingPart(table, parsed);
    return missing.isEmpty() ? result : wrong(missing);
}

}  // namespace korvessa::cli
