// korvessa-cli import PATH... [--db PATH] [--host HOST]: registers each mail
// as the window's DB更新 would, committing in batches. A path is a mail file,
// an mbox file (each message stored as a .eml of its own) or a folder of
// them; what is no mail is skipped and named. A message that fails does not
// stop the rest. Mails are read on a thread of their own (ImportReading)
// while this one writes, each still stored whole or not at all.
#include "archive/DBUpdate.h"
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"
#include "cli/ImportProgress.h"
#include "cli/ImportReading.h"
#include "mailread/MailCollection.h"

#include <map>

namespace korvessa::cli {
namespace {

// Messages per commit: few enough that a failed commit costs little, many
// enough that the per-commit disk flush does not dominate.
constexpr int kBatchSize = 50;

struct Tally {
    int stored = 0;
    int updated = 0;
    int failed = 0;
    std::map<QString, int> skipped;  // reason -> how many
    bool namedSkipped = false;       // a path the user named was no mail

    int skippedCount() const {
        int n = 0;
        for (const auto& [reason, count] : skipped) n += count;
        return n;
    }
};

class BatchImport {
public:
    explicit BatchImport(QSqlDatabase db) : registrar_(std::move(db)) {}

    bool keepsBodySignatures() const { return registrar_.keepsBodySignatures(); }

    void add(const ReadMail& mail) {
        ++messagesRead_;
        if (!registrar_.inBatch() && !begin()) return fail(mail.name, QStringLiteral("cannot start a transaction"));
        if (!mail.message) return fail(mail.name, mail.failure);
        const RegistrationResult result = registrar_.writeMessage(*mail.message);
        if (result.failed()) return fail(mail.name, result.message);
        pending_.push_back({mail.name, result.outcome});
        if (pending_.size() >= kBatchSize) commit();
    }

    void fail(const QString& file, const QString& reason) {
        ++tally_.failed;
        printErr(QStringLiteral("failed: %1: %2\n").arg(file, reason));
    }

    void skip(const QString& path, const QString& reason, bool named) {
        ++tally_.skipped[reason];
        tally_.namedSkipped = tally_.namedSkipped || named;
        printErr(QStringLiteral("skipped: %1: %2\n").arg(path, reason));
    }

    // Commits what is pending; a failed commit fails every file in it.
    void commit() {
        if (!registrar_.inBatch()) return;
        QString error, warning;
        const bool ok = registrar_.commitBatch(&error, &warning);
        if (!warning.isEmpty()) printErr(QStringLiteral("warning: %1\n").arg(warning));
        for (const Pending& p : pending_) {
            if (!ok) fail(p.file, error);
            else if (p.outcome == RegistrationOutcome::Updated) ++tally_.updated;
            else ++tally_.stored;
        }
        pending_.clear();
    }

    const Tally& tally() const { return tally_; }
    int messagesRead() const { return messagesRead_; }

private:
    struct Pending {
        QString file;
        RegistrationOutcome outcome;
    };

    bool begin() {
        QString error;
        return registrar_.beginBatch(&error);
    }

    MessageRegistrar registrar_;
    std::vector<Pending> pending_;
    Tally tally_;
    int messagesRead_ = 0;
};

QString summary(const Tally& t) {
    QString text;
    for (const auto& [reason, count] : t.skipped) text += QStringLiteral("  skipped %1: %2\n").arg(count).arg(reason);
    return text + QStringLiteral("stored %1, updated %2, skipped %3, failed %4\n")
                      .arg(t.stored)
                      .arg(t.updated)
                      .arg(t.skippedCount())
                      .arg(t.failed);
}

int runImport(const ParsedArguments& args) {
    OpenedArchive archive;
    if (!archive.open(args)) return 1;
    BatchImport import(archive.database());
    MailCollection collection = collectMail(args.positional());
    for (const SkippedSource& s : collection.skipped) import.skip(s.path, s.reason, s.named);
    ImportProgress progress(collection.totalBytes, ImportProgress::stderrIsTerminal());
    {
        ImportReading reading(std::move(collection), archive.settings().parameters.mailAccounts(),
                              import.keepsBodySignatures());
        while (const std::optional<ReadMail> mail = reading.next()) {
            import.add(*mail);
            progress.update(import.messagesRead(), mail->bytesDone);
        }
    }
    import.commit();
    progress.finish(import.messagesRead());
    const Tally& t = import.tally();
    printErr(summary(t));
    return t.failed == 0 && !t.namedSkipped ? 0 : 1;
}

const CommandRegistration registration(
    {{QStringLiteral("import"),
      QStringLiteral("Stores mail in the archive as the window's DB更新 does; one already stored is updated. "
                     "A folder is walked at any depth; an mbox file gives each of its messages as a .eml of "
                     "its own. What is no mail is skipped and named."),
      {{.name = "PATH", .repeatable = true, .help = "a mail file (.eml or Outlook .msg), an mbox file or a folder of them"}},
      {kDbOption, kHostOption}},
     runImport});

}  // namespace
}  // namespace korvessa::cli
