#pragma once
// Counts the rows of one statement on a connection and a thread of its own,
// so that a list of a million rows shows its first rows at once instead of
// after a read of the whole archive. The connection is a copy of the one
// given; the embedded engine takes a second attachment in the same process.
#include "archive/ListStatements.h"

#include <QObject>
#include <QString>
#include <memory>

namespace korvessa {

class RowCounter : public QObject {
    Q_OBJECT
public:
    // Starts counting at once. `connectionName` names an open connection
    // whose parameters are copied.
    RowCounter(const QString& connectionName, const ListStatement& count, QObject* parent = nullptr);
    // Stops the engine's count and waits for the thread: no attachment of
    // it outlives the counter, and no result of it is delivered.
    ~RowCounter() override;

Q_SIGNALS:
    // Delivered in the counter's own thread, at most one of them.
    void counted(qint64 rows);
    void failed(const QString& error);

private:
    struct Work;
    std::unique_ptr<Work> work_;
};

}  // namespace korvessa
