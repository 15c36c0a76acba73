// korvessa-cli import PATH... [--db PATH] [--host HOST]: registers each mail
// as the window's DB更新 would, committing in batches. A path is a mail file,
// an mbox file (each message stored as a .eml of its own) or a folder of
// them; what is no mail is skipped and named. A message that fails does not
// stop the rest.
#include "archive/DBUpdate.h"
#include "archive/MessageForArchive.h"
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"
#include "cli/ImportProgress.h"
#include "mailread/MailCollection.h"
#include "mailread/MboxReader.h"

#include <QTemporaryDir>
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
    BatchImport(QSqlDatabase db, QStringList mailAccounts)
        : registrar_(std::move(db)), mailAccounts_(std::move(mailAccounts)) {}

    // `name` is what messages call the mail: its path, or its place in an
    // mbox.
    void add(const QString& file, const QString& name) {
        ++messagesRead_;
        if (!registrar_.inBatch() && !begin()) return fail(name, QStringLiteral("cannot start a transaction"));
        const std::optional<RegistrationInput> input = readMessageForArchive(file, mailAccounts_);
        if (!input) return fail(name, QStringLiteral("not a mail file"));
        const RegistrationResult result = registrar_.registerMessage(*input);
        if (result.failed()) return fail(name, result.message);
        pending_.push_back({name, result.outcome});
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
    QStringList mailAccounts_;
    std::vector<Pending> pending_;
    Tally tally_;
    int messagesRead_ = 0;
};

// Each message of an mbox becomes a file of its own for registration, named
// after the mbox and its place in it; it is stored with that name.
void importMbox(const MailSource& source, BatchImport& import, ImportProgress& progress, qint64 doneBefore) {
    MboxReader mbox(source.path);
    QTemporaryDir work;
    if (!mbox.isOpen() || !work.isValid())
        return import.fail(source.path, mbox.isOpen() ? work.errorString() : mbox.errorString());
    int n = 0;
    while (const std::optional<QByteArray> message = mbox.next()) {
        ++n;
        const QString name = QStringLiteral("%1 (message %2)").arg(source.path).arg(n);
        const QString file = work.filePath(mboxMessageFileName(source.path, n));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(*message) != message->size() || !out.flush()) {
            import.fail(name, out.errorString());
        } else {
            out.close();
            import.add(file, name);
        }
        QFile::remove(file);
        progress.update(import.messagesRead(), doneBefore + mbox.position());
    }
    // Text without a single separator is no mbox, whatever its name says.
    if (n == 0 && source.size > 0) import.fail(source.path, QStringLiteral("no message: no \"From \" separator line"));
}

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
    BatchImport import(archive.database(), archive.settings().parameters.mailAccounts());
    const MailCollection collection = collectMail(args.positional());
    for (const SkippedSource& s : collection.skipped) import.skip(s.path, s.reason, s.named);
    ImportProgress progress(collection.totalBytes, ImportProgress::stderrIsTerminal());
    qint64 done = 0;
    for (const MailSource& source : collection.sources) {
        switch (source.kind) {
            case MailSourceKind::MailFile: import.add(source.path, source.path); break;
            case MailSourceKind::Mbox: importMbox(source, import, progress, done); break;
        }
        done += source.size;
        progress.update(import.messagesRead(), done);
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
