// Every verb's option table, through the built korvessa-cli: what each verb
// accepts, what it refuses with its usage line, and the help made from it.
#include "tests/support/CliRunner.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace korvessa::test;

namespace {

// An archive that is not there: a verb that gets as far as opening it has
// accepted its arguments and fails with status 1.
const QString kNoArchive = QStringLiteral("--db=/nonexistent/korvessa/none.fdb");
// An empty --host value given with "=", so it stays one argument. Cases pair it with kNoArchive so
// that verbs accepting both get both.
const QString kEmbedded = QStringLiteral("--host=");
// The message id and date pair that show, delete and export need; it is appended to their argument
// lists.
const QStringList kKey{"--id", "<a@x>", "--date", "2024/05/01 13:45:00"};
// Every option merge requires, each with a value. The list and template paths do not exist, so a
// merge whose arguments fit still ends with 1.
const QStringList kMerge{"merge", "--list", "/nonexistent/list.txt", "--template", "/nonexistent/t.txt", "--subject", "件名",
                         "--from-name", "差出人", "--own-address", "me <me@example.jp>"};

// A row with an empty problem must fit the table and end with exitCode. A row with a problem is
// always checked against 2, whatever exitCode holds.
struct Case {
    const char* name;
    QStringList args;      // the verb first
    QString problem;       // the complaint before the usage line; empty when the arguments fit
    int exitCode = 2;      // when they fit: how the verb ends
};

// Lets gtest print a failing row as its command line instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.args.join(' ').toStdString(); }

class VerbArguments : public ::testing::TestWithParam<Case> {};

TEST_P(VerbArguments, FitTheTableOrGetTheUsageLine) {
    // A fresh temporary home for each row, so no real user settings reach the command.
    TemporaryHome home;
    const Case& c = GetParam();
    const CliRun run = runCli(c.args);
    const QString err = QString::fromUtf8(run.err);
    const QString verb = c.args.first();
    // Arguments that fit are checked only by exit status and by the absence of a usage line. The
    // verb then fails on the missing file or archive with 1, or succeeds with 0 for smtp-password
    // show.
    if (c.problem.isEmpty()) {
        EXPECT_EQ(run.exitCode, c.exitCode) << err.toStdString();
        EXPECT_FALSE(err.contains("usage:")) << err.toStdString();
        return;
    }
    EXPECT_EQ(run.exitCode, 2);
    // stderr must be exactly two lines: the problem after the program name, then the verb's usage
    // line. Escaping makes a problem such as stray argument "b.eml" match literally, its quotes
    // and dot included.
    const QRegularExpression expected("^korvessa-cli: " + QRegularExpression::escape(c.problem) + "\nusage: korvessa-cli "
                                      + QRegularExpression::escape(verb) + " [^\n]*\n$");
    EXPECT_TRUE(expected.match(err).hasMatch()) << err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

// Edge cases in the table: "--" ends options, so --json becomes the FILE. A value may come after =
// or as the next argument, and it may be empty or begin with dashes (--subject=--y, --body -x).
// The next option is never taken as a value (--db --host h). A single-dash option is unknown. An
// option given twice is refused, and search also accepts a day whose month has one digit.
const Case kCases[] = {
    {"read_needs_its_file", {"read"}, "FILE is missing"},
    {"read_unknown_option", {"read", "a.eml", "--frob"}, "unknown option --frob"},
    {"read_single_dash_option", {"read", "a.eml", "-j"}, "unknown option -j"},
    {"read_stray_argument", {"read", "a.eml", "b.eml"}, "stray argument \"b.eml\""},
    {"read_flag_with_value", {"read", "a.eml", "--json=yes"}, "--json takes no value"},
    {"read_flag_twice", {"read", "a.eml", "--json", "--json"}, "--json is given twice"},
    {"read_fits", {"read", "/nonexistent/a.eml", "--json"}, {}, 1},
    {"read_double_dash_ends_options", {"read", "--", "--json"}, {}, 1},
    {"create_archive_needs_its_path", {"create-archive", kEmbedded}, "PATH is missing"},
    {"create_archive_takes_no_db", {"create-archive", "x.fdb", "--db", "y.fdb"}, "unknown option --db"},
    {"create_archive_fits", {"create-archive", "/nonexistent/korvessa/new.fdb", kEmbedded}, {}, 1},
    {"list_value_missing_at_the_end", {"list", "--db"}, "--db needs a value"},
    {"list_option_is_no_value", {"list", "--db", "--host", "h"}, "--db needs a value"},
    {"list_stray_argument", {"list", "extra", kNoArchive}, "stray argument \"extra\""},
    {"list_option_twice", {"list", kNoArchive, kNoArchive}, "--db is given twice"},
    {"list_fits", {"list", kNoArchive, kEmbedded}, {}, 1},
    {"list_fits_with_separate_values", {"list", "--db", "/nonexistent/x.fdb", "--host", ""}, {}, 1},
    {"reindex_takes_no_json", {"reindex", "--json"}, "unknown option --json"},
    {"reindex_fits", {"reindex", kNoArchive, kEmbedded}, {}, 1},
    {"import_needs_a_path", {"import", kNoArchive, kEmbedded}, "PATH is missing"},
    {"import_fits", {"import", "a.eml", "b.eml", kNoArchive, kEmbedded}, {}, 1},
    {"show_needs_the_date", {"show", "--id", "<a@x>"}, "--date is missing"},
    {"show_date_must_read", {"show", "--id", "<a@x>", "--date", "yesterday"},
     "'yesterday' is not a date like 2024/05/01 13:45:00"},
    {"show_stray_argument", QStringList{"show", "extra"} + kKey, "stray argument \"extra\""},
    {"show_fits", QStringList{"show", "--json", kNoArchive, kEmbedded} + kKey, {}, 1},
    {"delete_needs_the_id", {"delete", "--date", "2024/05/01 13:45:00"}, "--id is missing"},
    {"delete_takes_no_json", QStringList{"delete", "--json"} + kKey, "unknown option --json"},
    {"delete_fits", QStringList{"delete", kNoArchive, kEmbedded} + kKey, {}, 1},
    {"export_needs_its_path", QStringList{"export"} + kKey, "PATH is missing"},
    {"export_fits", QStringList{"export", "/nonexistent/out.eml", kNoArchive, kEmbedded} + kKey, {}, 1},
    {"search_needs_the_to_day", {"search", "--from", "2024/05/01"}, "--to is missing"},
    {"search_day_must_read", {"search", "--from", "2024/05/01", "--to", "May"},
     "--to: 'May' is not a day like 2024/05/01"},
    {"search_from_after_to", {"search", "--from", "2024/06/01", "--to", "2024/05/01"},
     "the From day is after the To day"},
    {"search_and_or_exclude", {"search", "--from", "2024/05/01", "--to", "2024/05/31", "--and", "--or"},
     "--and and --or exclude each other"},
    {"search_subject_once", {"search", "--from", "2024/05/01", "--to", "2024/05/31", "--subject", "a", "--subject", "b"},
     "--subject is given twice"},
    {"search_fits",
     {"search", "--from", "2024/05/01", "--to", "2024/5/31", "--body", "請求", "--body", "-x", "--subject=--y", "--and",
      kNoArchive, kEmbedded},
     {}, 1},
    {"merge_needs_every_required_option", {"merge", "--list", "l.txt"}, "--template is missing"},
    {"merge_encoding_is_one_of_two", kMerge + QStringList{"--encoding", "latin1"}, "--encoding is iso-2022-jp or utf-8"},
    {"merge_fits", kMerge + QStringList{"--encoding", "utf-8", "--json"}, {}, 1},
    {"smtp_password_needs_its_action", {"smtp-password"}, "set|show is missing"},
    {"smtp_password_action_is_one_of_two", {"smtp-password", "reveal"}, "\"reveal\" is neither set nor show"},
    {"smtp_password_stray_argument", {"smtp-password", "show", "set"}, "stray argument \"set\""},
    {"smtp_password_fits", {"smtp-password", "show"}, {}, 0},
    {"tnef_needs_its_folder", {"tnef", "winmail.dat"}, "OUTDIR is missing"},
    {"tnef_fits", {"tnef", "/nonexistent/winmail.dat", "/nonexistent/out"}, {}, 1},
};

// "korvessa-cli VERB ..." as the tool lists its verbs.
QStringList listedUsageLines() {
    // Top-level help shows each verb's usage line indented by two spaces. Only those lines are
    // kept, with the indent removed, so each starts with "korvessa-cli VERB".
    const CliRun run = runCli({"--help"});
    // EXPECT rather than ASSERT, because the helper returns a value. A failure is recorded and the
    // lines read so far are still returned.
    EXPECT_EQ(run.exitCode, 0);
    QStringList lines;
    for (const QString& line : QString::fromUtf8(run.out).split('\n'))
        if (line.startsWith("  korvessa-cli ")) lines << line.mid(2);
    return lines;
}

// Each generated test is named after the row's name field.
INSTANTIATE_TEST_SUITE_P(EveryVerb, VerbArguments, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(VerbHelp, EveryVerbDescribesItsTableInOnePlace) {
    TemporaryHome home;
    const QStringList usages = listedUsageLines();
    QStringList verbs;
    // The second space-separated word of a usage line is the verb.
    for (const QString& usage : usages) verbs << usage.section(' ', 1, 1);
    // These twelve verbs must be listed. The loop below then checks every listed line, including
    // any verb not named here.
    for (const char* verb : {"create-archive", "delete", "export", "import", "list", "merge", "read", "reindex",
                             "search", "show", "smtp-password", "tnef"})
        EXPECT_TRUE(verbs.contains(verb)) << verb;

    for (const QString& usage : usages) {
        const QString verb = usage.section(' ', 1, 1);
        SCOPED_TRACE(verb.toStdString());
        const CliRun help = runCli({verb, "--help"});
        // "VERB --help" succeeds with nothing on stderr and starts with the same usage line as the
        // top-level help, followed by a blank line.
        ASSERT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.err.isEmpty());
        const QString text = QString::fromUtf8(help.out);
        EXPECT_TRUE(text.startsWith("usage: " + usage + "\n\n")) << text.toStdString();
        // Every option of the usage line has a line of help, and every
        // line of help names an option or argument of the usage line.
        const QStringList helpLines = text.split('\n').filter(QRegularExpression("^  \\S"));
        QStringList described;
        for (const QString& line : helpLines) described << line.mid(2).section(' ', 0, 0).remove("...");
        auto options = QRegularExpression("--[a-z-]+").globalMatch(usage);
        while (options.hasNext()) {
            const QString option = options.next().captured();
            EXPECT_TRUE(described.contains(option)) << option.toStdString() << "\n" << text.toStdString();
        }
        // Each described name must be one word of the usage line, optionally opened by "[" and
        // followed by any run of "]" or "...": both "[--json]" and "PATH..." match their names.
        for (const QString& name : described)
            EXPECT_FALSE(usage.split(' ').filter(QRegularExpression("^\\[?" + QRegularExpression::escape(name)
                                                                   + "(\\]|\\.\\.\\.)*$")).isEmpty())
                << name.toStdString() << "\n" << usage.toStdString();
        // A wrong argument shows the same line.
        const CliRun wrong = runCli({verb, "--no-such-option"});
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_TRUE(QString::fromUtf8(wrong.err).endsWith("usage: " + usage + "\n")) << wrong.err.toStdString();
        // Help wins over whatever else is wrong.
        EXPECT_EQ(runCli({verb, "--no-such-option", "-h"}).out, help.out);
    }
}

TEST(VerbHelp, WithoutAVerbTheVerbsAreListedAsAnError) {
    TemporaryHome home;
    // With no arguments, exit 2, nothing on stdout, and stderr byte for byte equal to what
    // "--help" prints on stdout.
    const CliRun none = runCli({});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_EQ(none.err, runCli({"--help"}).out);
    // The error text lists as many usage lines as the help does.
    EXPECT_EQ(listedUsageLines().size(), QString::fromUtf8(none.err).count("\n  korvessa-cli "));
    const CliRun unknown = runCli({"frobnicate"});
    EXPECT_EQ(unknown.exitCode, 2);
    // An unknown verb is named on the first stderr line, before the verb list.
    EXPECT_TRUE(unknown.err.startsWith("korvessa-cli: unknown verb \"frobnicate\"\n")) << unknown.err.toStdString();
}

}  // namespace
