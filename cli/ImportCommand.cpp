// korvessa-cli import FILE... [--db PATH] [--host HOST]: registers each mail
// as the window's DB更新 would, committing in batches.
#include "archive/DBUpdate.h"
#include "archive/MessageForArchive.h"
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"

namespace korvessa::cli {
namespace {

// Messages per commit: few enough that a failed commit costs little, many
// enough that the per-commit disk flush does not dominate.
constexpr int kBatchSize = 50;

struct Tally {
    int stored = 0;
    int updated = 0;
    int failed = 0;
};

class BatchImport {
public:
    BatchImport(QSqlDatabase db, QStringList mailAccounts)
        : registrar_(std::move(db)), mailAccounts_(std::move(mailAccounts)) {}

    void add(const QString& file) {
        if (!registrar_.inBatch() && !begin()) return fail(file, QStringLiteral("cannot start a transaction"));
        const std::optional<RegistrationInput> input = readMessageForArchive(file, mailAccounts_);
        if (!input) return fail(file, QStringLiteral("not a mail file"));
        const RegistrationResult result = registrar_.registerMessage(*input);
        if (result.failed()) return fail(file, result.message);
        pending_.push_back({file, result.outcome});
        if (pending_.size() >= kBatchSize) commit();
    }

    // Commits what is pending; a failed commit fails every file in it.
    void commit() {
        if (!registrar_.inBatch()) return;
        QString error;
        const bool ok = registrar_.commitBatch(&error);
        for (const Pending& p : pending_) {
            if (!ok) fail(p.file, error);
            else if (p.outcome == RegistrationOutcome::Updated) ++tally_.updated;
            else ++tally_.stored;
        }
        pending_.clear();
    }

    const Tally& tally() const { return tally_; }

private:
    struct Pending {
        QString file;
        RegistrationOutcome outcome;
    };

    bool begin() {
        QString error;
        return registrar_.beginBatch(&error);
    }

    void fail(const QString& file, const QString& reason) {
        ++tally_.failed;
        printErr(QStringLiteral("failed: %1: %2\n").arg(file, reason));
    }

    MessageRegistrar registrar_;
    QStringList mailAccounts_;
    std::vector<Pending> pending_;
    Tally tally_;
};

int runImport(const ParsedArguments& args) {
    OpenedArchive archive;
    if (!archive.open(args)) return 1;
    BatchImport import(archive.database(), archive.settings().parameters.mailAccounts());
    const QStringList& files = args.positional();
    for (qsizetype i = 0; i < files.size(); ++i) {
        import.add(files[i]);
        if ((i + 1) % 100 == 0) printErr(QStringLiteral("%1/%2\n").arg(i + 1).arg(files.size()));
    }
    import.commit();
    const Tally& t = import.tally();
    printErr(QStringLiteral("stored %1, updated %2, failed %3\n").arg(t.stored).arg(t.updated).arg(t.failed));
    return t.failed == 0 ? 0 : 1;
}

const CommandRegistration registration(
    {{QStringLiteral("import"),
      QStringLiteral("Stores each mail file in the archive as the window's DB更新 does; one already stored is "
                     "updated."),
      {{.name = "FILE", .repeatable = true, .help = "a mail file (.eml)"}},
      {kDbOption, kHostOption}},
     runImport});

}  // namespace
}  // namespace korvessa::cli
