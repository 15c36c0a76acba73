#include "cli/ImportReading.h"

#include "archive/MessageForArchive.h"
#include "mailread/MboxReader.h"

#include <QFile>
#include <QTemporaryDir>

namespace korvessa::cli {
namespace {

// Mails read ahead of the one being written: enough to cover a slow parse,
// few enough that large mails do not pile up in memory.
constexpr std::size_t kReadAhead = 8;

const QString kNotAMailFile = QStringLiteral("not a mail file");

}  // namespace

ImportReading::ImportReading(MailCollection collection, QStringList mailAccounts, bool withBodySignature)
    : collection_(std::move(collection)),
      mailAccounts_(std::move(mailAccounts)),
      withBodySignature_(withBodySignature),
      thread_([this] { run(); }) {}

ImportReading::~ImportReading() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::optional<ReadMail> ImportReading::next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !queue_.empty() || finished_; });
    if (queue_.empty()) return std::nullopt;
    ReadMail mail = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    changed_.notify_all();
    return mail;
}

bool ImportReading::hand(ReadMail mail) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.size() < kReadAhead || stopping_; });
    if (stopping_) return false;
    queue_.push_back(std::move(mail));
    lock.unlock();
    changed_.notify_all();
    return true;
}

void ImportReading::run() {
    qint64 done = 0;
    for (const MailSource& source : collection_.sources) {
        if (source.kind == MailSourceKind::MailFile) readMailFile(source, done);
        else readMbox(source, done);
        done += source.size;
        const std::lock_guard lock(mutex_);
        if (stopping_) break;
    }
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
}

void ImportReading::readMailFile(const MailSource& source, qint64 doneBefore) {
    ReadMail mail{source.path, std::nullopt, kNotAMailFile, doneBefore + source.size};
    if (const std::optional<RegistrationInput> input = readMessageForArchive(source.path, mailAccounts_))
        mail.message = prepareMessage(*input, withBodySignature_);
    hand(std::move(mail));
}

// Each message of an mbox becomes a file of its own for registration, named
// after the mbox and its place in it; it is stored with that name. The file
// is gone again once the message is read.
void ImportReading::readMbox(const MailSource& source, qint64 doneBefore) {
    MboxReader mbox(source.path);
    QTemporaryDir work;
    if (!mbox.isOpen() || !work.isValid()) {
        hand({source.path, std::nullopt, mbox.isOpen() ? work.errorString() : mbox.errorString(), doneBefore});
        return;
    }
    int n = 0;
    while (const std::optional<QByteArray> message = mbox.next()) {
        ++n;
        ReadMail mail{QStringLiteral("%1 (message %2)").arg(source.path).arg(n), std::nullopt, {},
                      doneBefore + mbox.position()};
        const QString file = work.filePath(mboxMessageFileName(source.path, n));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(*message) != message->size() || !out.flush()) {
            mail.failure = out.errorString();
        } else {
            out.close();
            if (const std::optional<RegistrationInput> input = readMessageForArchive(file, mailAccounts_))
                mail.message = prepareMessage(*input, withBodySignature_);
            else
                mail.failure = kNotAMailFile;
        }
        QFile::remove(file);
        if (!hand(std::move(mail))) return;
    }
    // Text without a single separator is no mbox, whatever its name says.
    if (n == 0 && source.size > 0)
        hand({source.path, std::nullopt, QStringLiteral("no message: no \"From \" separator line"),
              doneBefore + source.size});
}

}  // namespace korvessa::cli
