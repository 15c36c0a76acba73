#pragma once
// The main window's save dialog: its file-type list, which some commands set
// and others use as it was left, so it is one shared object; and the folder
// it opens in.
#include <QStandardPaths>
#include <QStringList>

namespace korvessa {

// Save dialogs open in the export folder (`Korvessa_Path`), or in the
// documents folder while none is set; never in the folder of whatever dialog
// ran last.
inline QString saveDialogFolder(const QString& Korvessa_Path) {
    return Korvessa_Path.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                   : Korvessa_Path;
}

struct SaveDialogFilters {
    QStringList filters{QStringLiteral("テキストファイル (*.txt)"), QStringLiteral("リッチテキストファイル(*.rtf)")};
    // The settings' export folder, when the window has one.
    const QString* Korvessa_Path = nullptr;

    QString folder() const { return saveDialogFolder(Korvessa_Path ? *Korvessa_Path : QString()); }
};

}  // namespace korvessa
