#pragma once
// The reading side of korvessa-cli import: a thread of its own reads and
// prepares each mail (parsing, decoding, the body signature) while the
// command's thread writes the one before, so that both cores work. Mails
// come back in the order of the collection; a short queue between the two
// bounds the memory held.
#include "archive/DBUpdate.h"
#include "mailread/MailCollection.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace korvessa::cli {

struct ReadMail {
    QString name;                            // its path, or its place in an mbox
    std::optional<PreparedMessage> message;  // nothing when it could not be read
    QString failure;                         // why, then
    qint64 bytesDone = 0;                    // of the collection, read up to here
};

class ImportReading {
public:
    ImportReading(MailCollection collection, QStringList mailAccounts, bool withBodySignature);
    ~ImportReading();
    ImportReading(const ImportReading&) = delete;
    ImportReading& operator=(const ImportReading&) = delete;

    // The next mail; nothing after the last.
    std::optional<ReadMail> next();

private:
    void run();
    void readMailFile(const MailSource& source, qint64 doneBefore);
    void readMbox(const MailSource& source, qint64 doneBefore);
    // Waits while the queue is full; false when the reader is to stop.
    bool hand(ReadMail mail);

    const MailCollection collection_;
    const QStringList mailAccounts_;
    const bool withBodySignature_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<ReadMail> queue_;
    bool finished_ = false;  // the reader handed its last mail
    bool stopping_ = false;  // the writer wants no more
    std::thread thread_;     // last: started once the rest is set up
};

}  // namespace korvessa::cli
