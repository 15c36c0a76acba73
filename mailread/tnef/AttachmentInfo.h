#pragma once
// Names the files the parser writes: every file gets a name that does not
// exist yet in the destination folder, and an attachment written under its
// temporary name is renamed once the stream has told its name.
#include <QHash>
#include <QString>

namespace korvessa {

class TAttachmentInfo {
public:
    // `ABaseFolder` ends with a path separator.
    explicit TAttachmentInfo(const QString& ABaseFolder);

    // A free path in the base folder for a file named like `AFileName`,
    // remembered as the last file written.
    QString generateSaveToFileName(const QString& AFileName);
    // Gives the last file written its final name and forgets the names.
    // Returns the new path, or empty when the file did not move.
    QString renameSavedAttachment();

    // For an attachment whose data is still to be written: the path its
    // final name gives (empty when it has none), or a new temporary one.
    // attachmentPlaced() then forgets the names, as a rename does.
    QString finalPathForUnsaved() { return finalFileName(); }
    QString temporaryPathForUnsaved() { return uniquePath(kTemporaryName).path; }
    void attachmentPlaced() { resetNames(); }

    // The name an attachment's data is written under until it has its own.
    static inline const QString kTemporaryName = QStringLiteral("Untitled.dat");

    const QString& baseFolder() const { return FBaseFolder; }
    const QString& saveToFileName() const { return FSaveToFileName; }
    const QString& longFileName() const { return FLongFileName; }
    const QString& fileName() const { return FFileName; }
    const QString& title() const { return FTitle; }
    void setLongFileName(const QString& name) { FLongFileName = name; }
    void setFileName(const QString& name) { FFileName = name; }
    void setTitle(const QString& title) { FTitle = title; }

private:
    struct Candidate {
        QString path;
        QString name;
        int number = 0;
    };

    void resetNames();
    static QString nameWithoutExt(const QString& name);
    QString candidatePath(const QString& name, int number) const;
    Candidate uniquePath(const QString& name);
    QString finalFileName();

    QString FBaseFolder;
    QString FSaveToFileName;
    QString FLongFileName;
    QString FFileName;
    QString FTitle;
    // Per asked-for name, the lowest number that may still be free: many
    // files of one name then cost one probe each rather than a scan.
    QHash<QString, int> FFirstFreeNumber;
    Candidate FSaved;
};

}  // namespace korvessa
