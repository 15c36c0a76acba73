/*
 * Checks and extends a services file at a chosen path: registerService() first calls exists() and
 * isRegistered(), then appends the registration line and confirms the result by calling
 * isRegistered() again on the written file.
 */
#include "archive/ServicesFile.h"

#include <QFile>
#include <QFileInfo>

namespace korvessa {

QString servicesRegistrationLine() {
    return QStringLiteral("gds_db") + QString(11, u' ') + QStringLiteral("3050/tcp") + QString(27, u' ')
           + QStringLiteral("#Borland InterBase Server");
}

bool ServicesFile::exists() const {
    return QFileInfo(path_).isFile();
}

bool ServicesFile::isRegistered() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // The file is read line by line, so the name anywhere in a line counts, including inside a
    // comment.
    while (!file.atEnd())
        if (QString::fromUtf8(file.readLine()).contains(QStringLiteral("gds_db"), Qt::CaseInsensitive)) return true;
    return false;
}

ServicesFile::RegisterResult ServicesFile::registerService() const {
    if (!exists()) return RegisterResult::NoFile;
    if (isRegistered()) return RegisterResult::AlreadyRegistered;
    QFile file(path_);
    if (!file.open(QIODevice::ReadWrite)) return RegisterResult::NotWritable;
    // A file that does not end its last line gets the break first, so the
    // new line never joins another entry.
    QByteArray text;
    if (file.size() > 0 && file.seek(file.size() - 1) && file.read(1) != "\n") text += '\n';
    text += servicesRegistrationLine().toUtf8() + '\n';
    // Seeking to size() puts the write at the end, so the file is appended to and never
    // overwritten from its start.
    file.seek(file.size());
    if (file.write(text) != text.size() || !file.flush()) return RegisterResult::NotWritable;
    // A short write, a failed flush, or a file that still lacks the name after writing all report
    // NotWritable.
    return isRegistered() ? RegisterResult::Registered : RegisterResult::NotWritable;
}

}  // namespace korvessa
