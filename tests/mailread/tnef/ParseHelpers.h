#pragma once
// Runs the parser into a fresh folder and reports what it left there.
#include "mailread/tnef/TnefAttachmentParser.h"
#include "mailread/tnef/TnefError.h"
#include "tests/support/QtPrinters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace korvessa::test {

struct ParseOutcome {
    QString error;             // empty when the parse ended normally
    QStringList written;       // in the order the parser wrote them
    QStringList folderEntries; // what is in the folder afterwards, sorted
};

// The parser's own memory limit unless `memoryLimit` is given.
inline ParseOutcome parseInto(QIODevice& source, const QString& folder, qint64 memoryLimit = -1) {
    ParseOutcome outcome;
    try {
        const TTnefAttachmentParser parser = memoryLimit < 0 ? TTnefAttachmentParser() : TTnefAttachmentParser(memoryLimit);
        parser.parse(source, folder + u'/', outcome.written);
    } catch (const TnefError& error) {
        outcome.error = error.text();
    }
    outcome.folderEntries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                   QDir::Name);
    return outcome;
}

inline ParseOutcome parseBytes(const QByteArray& bytes, const QString& folder) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return parseInto(buffer, folder);
}

inline QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

}  // namespace korvessa::test
