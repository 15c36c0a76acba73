#include "archive/RowCounter.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <ibase.h>
#include <mutex>
#include <optional>
#include <thread>

namespace korvessa {
namespace {

QString nextCounterConnection() {
    static QAtomicInt counter;
    return QStringLiteral("korvessa-row-count-%1").arg(counter.fetchAndAddRelaxed(1));
}

}  // namespace

struct RowCounter::Work {
    std::mutex lock;
    // The counting attachment while its statement may run; 0 otherwise.
    isc_db_handle attachment = 0;
    bool stopped = false;
    std::thread thread;

    // Remembers the attachment unless the counter was stopped already.
    bool enter(const QSqlDatabase& db) {
        const QVariant handle = db.driver()->handle();
        std::lock_guard<std::mutex> guard(lock);
        if (stopped) return false;
        if (handle.isValid() && handle.metaType().sizeOf() == sizeof(isc_db_handle))
            attachment = *static_cast<const isc_db_handle*>(handle.constData());
        return true;
    }

    void leave() {
        std::lock_guard<std::mutex> guard(lock);
        attachment = 0;
    }

    // The engine ends the running count with an error; the lock keeps the
    // attachment from being closed meanwhile.
    void stop() {
        std::lock_guard<std::mutex> guard(lock);
        stopped = true;
        if (attachment == 0) return;
        ISC_STATUS_ARRAY status;
        fb_cancel_operation(status, &attachment, fb_cancel_raise);
    }
};

RowCounter::RowCounter(const QString& connectionName, const ListStatement& count, QObject* parent)
    : QObject(parent), work_(std::make_unique<Work>()) {
    work_->thread = std::thread([this, work = work_.get(), connectionName, count] {
        const QString name = nextCounterConnection();
        std::optional<qint64> rows;
        QString error;
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(connectionName, name);
            if (!db.open()) {
                error = db.lastError().text();
            } else if (work->enter(db)) {
                QSqlQuery query(db);
                query.setForwardOnly(true);
                query.prepare(count.text);
                for (const QVariant& value : count.values) query.addBindValue(value);
                if (query.exec() && query.next()) rows = query.value(0).toLongLong();
                else error = query.lastError().text();
                query.finish();
                work->leave();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        std::lock_guard<std::mutex> guard(work->lock);
        if (work->stopped) return;
        // Posted to the counter's thread; a counter deleted before it runs
        // takes the posted call with it.
        if (rows) QMetaObject::invokeMethod(this, [this, n = *rows] { Q_EMIT counted(n); }, Qt::QueuedConnection);
        else QMetaObject::invokeMethod(this, [this, error] { Q_EMIT failed(error); }, Qt::QueuedConnection);
    });
}

RowCounter::~RowCounter() {
    work_->stop();
    work_->thread.join();
}

}  // namespace korvessa
