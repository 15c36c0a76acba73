/*
 * Decides which process of a user runs the program. start takes a lock file; the winner listens on
 * a per-user local socket, and a loser is told Secondary and sends its file list through
 * notifyRunning. Each request is a magic number followed by a QStringList in QDataStream form. The
 * listener reassembles the request across readyRead calls and then emits activationRequested.
 */
#include "app/SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QLocalSocket>
#include <QStandardPaths>
#include <unistd.h>

namespace korvessa {
namespace {

QString runtimeFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Falls back to the temporary folder when the platform has no runtime location, so lock and
    // socket still get a shared folder.
    if (folder.isEmpty()) folder = QDir::tempPath();
    return folder;
}

constexpr quint32 kRequestMagic = 0x4B565331;  // "KVS1"

}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), name_(name) {
    // Each socket deletes itself on disconnect. Its readyRead is bound to readRequest, which may
    // run several times before a whole request has arrived.
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        }
    });
}

SingleInstance::~SingleInstance() {
    server_.close();
    if (lock_) lock_->unlock();
}

QString SingleInstance::lockFilePath() const {
    return runtimeFolder() + u'/' + name_ + QStringLiteral(".lock");
}

QString SingleInstance::serverName() const {
    // Per user, so that two users of one machine each get their own instance.
    return runtimeFolder() + u'/' + name_ + QStringLiteral(".") + QString::number(getuid()) +
           QStringLiteral(".socket");
}

SingleInstance::Role SingleInstance::start() {
    lock_ = std::make_unique<QLockFile>(lockFilePath());
    // A running instance may hold the lock for days: never judge it by age.
    lock_->setStaleLockTime(0);
    // tryLock(0) does not wait. LockFailedError means another live process holds the lock; any
    // other error, such as no permission, ends as Failed.
    if (!lock_->tryLock(0)) {
        if (lock_->error() == QLockFile::LockFailedError) {
            lock_.reset();
            return Role::Secondary;
        }
        lock_.reset();
        return Role::Failed;
    }
    // A socket left by a crashed instance would block listen().
    QLocalServer::removeServer(serverName());
    // Only the same user may connect to the socket.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(serverName())) return Role::Failed;
    return Role::Primary;
}

bool SingleInstance::notifyRunning(const QStringList& files, int timeoutMs) {
    QLocalSocket socket;
    // The running instance may still be starting and not listening yet.
    QElapsedTimer clock;
    clock.start();
    // Retries every 50 ms until timeoutMs has passed since the first try. Each waitForConnected
    // may itself wait up to timeoutMs, so the whole loop can take longer than that.
    while (true) {
        socket.connectToServer(serverName());
        if (socket.waitForConnected(timeoutMs)) break;
        if (clock.hasExpired(timeoutMs)) return false;
        QThread::msleep(50);
    }
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out << kRequestMagic << files;
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

void SingleInstance::readRequest(QLocalSocket* socket) {
    QDataStream in(socket);
    // The transaction rolls the stream back when the request is incomplete, so the next readyRead
    // reads it again from the start.
    in.startTransaction();
    quint32 magic = 0;
    QStringList files;
    in >> magic >> files;
    if (!in.commitTransaction()) return;  // wait for the rest
    // A wrong magic number drops the connection without emitting anything.
    if (magic != kRequestMagic) {
        socket->abort();
        return;
    }
    Q_EMIT activationRequested(files);
}

}  // namespace korvessa
