#pragma once
// The engine's network service name in the system's services file
// (/etc/services): whether it is there, and adding it.
#include <QString>

namespace korvessa {

// The line that registers the service, exactly as other installations
// write it.
QString servicesRegistrationLine();

class ServicesFile {
public:
    ServicesFile() : path_(QStringLiteral("/etc/services")) {}
    explicit ServicesFile(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }
    bool exists() const;
    // Some line names "gds_db", in any letter case.
    bool isRegistered() const;

    enum class RegisterResult { AlreadyRegistered, Registered, NotWritable, NoFile };
    // Appends the registration line unless the service is there. Writing
    // /etc/services needs root; a normal user gets NotWritable.
    RegisterResult registerService() const;

private:
    QString path_;
};

// The dialog's service status texts and the message for a file that cannot
// be written.
inline const QString kServiceRegistered = QStringLiteral("gds_db(3050) 登録されています");
inline const QString kServiceRegisteredNow = QStringLiteral("gds_db(3050) 登録済み");
inline const QString kServiceNotRegistered = QStringLiteral("登録ボタンをクリックしてください");
inline const QString kServiceNeedsRoot = QStringLiteral("この操作はプログラムを管理モードで起動後実行してください");

}  // namespace korvessa
