#pragma once
// One running instance per user session. The instance marker is a lock file
// in the runtime folder (a lock left by a dead process is taken over); the
// running instance listens on a local socket, and a second start hands it
// its request (raise the window, open these files) and ends.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QStringList>
#include <memory>

namespace korvessa {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `name` is the executable's file name; marker and socket are named after it.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Role { Primary, Secondary, Failed };
    // Takes the marker, or finds the running instance. As Primary the local
    // server listens; as Secondary nothing is held.
    Role start();
    // Secondary: asks the running instance to come to the front and to open
    // `files`. False when no running instance answered.
    bool notifyRunning(const QStringList& files, int timeoutMs = 3000);

    QString lockFilePath() const;
    QString serverName() const;

Q_SIGNALS:
    // The running instance was asked to show itself, with the files to open.
    void activationRequested(const QStringList& files);

private:
    void readRequest(QLocalSocket* socket);

    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

}  // namespace korvessa
