#pragma once
// Every verb of korvessa-cli declares its arguments and options as a table.
// Parsing, the usage line, the --help text and the usage errors all come from
// that table, so that no verb accepts what its usage does not show.
//
// The rules, the same for every verb:
//  - an option's value is the next argument, or follows '=' ("--db=PATH");
//    a next argument that starts with "--" is never taken as a value;
//  - an option that is not repeatable may be given once;
//  - "--" ends the options: what follows is positional, whatever it looks like;
//  - "--help" (or "-h") anywhere before "--" asks for the verb's help.
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace korvessa::cli {

struct OptionRow {
    const char* name;               // "--db"
    const char* value = nullptr;    // what the value is, as the usage shows it ("PATH"); none for a flag
    bool required = false;
    bool repeatable = false;
    const char* help = "";

    bool isFlag() const { return value == nullptr; }
};

// A positional argument; each is required, a repeatable one at least once.
struct ArgumentRow {
    const char* name;  // "FILE"
    bool repeatable = false;
    const char* help = "";
};

// The options that several verbs share.
inline constexpr OptionRow kDbOption{
    .name = "--db", .value = "PATH",
    .help = "the archive: a file, or a path on the server of --host (default: the program's settings)"};
inline constexpr OptionRow kHostOption{
    .name = "--host", .value = "HOST", .help = "the Firebird server; empty for the embedded engine"};
inline constexpr OptionRow kJsonOption{.name = "--json", .help = "print JSON instead of text"};

struct VerbTable {
    QString verb;
    QString summary;  // one sentence for --help
    std::vector<ArgumentRow> arguments;
    std::vector<OptionRow> options;
};

// "korvessa-cli VERB ...": required options, then the arguments, then the
// optional options, each in table order.
QString usageLine(const VerbTable& table);
// The usage line, the summary and one line per argument and option.
QString helpText(const VerbTable& table);

struct ParseResult;

// The arguments of one run, read by the names of the table's rows.
class ParsedArguments {
public:
    explicit ParsedArguments(QString usage) : usage_(std::move(usage)) {}

    // `option` is a row's name, such as "--db" or kDbOption.name.
    bool has(const char* option) const { return options_.contains(QLatin1String(option)); }
    // The option's value; empty when it was not given.
    QString value(const char* option) const { return values(option).value(0); }
    // Every value of a repeatable option, in the order given.
    QStringList values(const char* option) const { return options_.value(QLatin1String(option)); }
    const QStringList& positional() const { return positional_; }

    // For what the table cannot express (a date that does not read, two
    // options that exclude each other): `problem` and the usage line on
    // stderr; returns the exit status for wrong usage.
    int usageError(const QString& problem) const;

private:
    friend ParseResult parseArguments(const VerbTable& table, const QStringList& args);

    QString usage_;
    QMap<QString, QStringList> options_;  // a flag given has no values
    QStringList positional_;
};

struct ParseResult {
    enum class Kind { Run, Help, Wrong };
    Kind kind;
    QString problem;  // for Wrong
    ParsedArguments arguments;
};

// `args` are the arguments after the verb.
ParseResult parseArguments(const VerbTable& table, const QStringList& args);

}  // namespace korvessa::cli
