#pragma once
// The file-type list of the main window's save dialog. Some commands set it
// and others use whatever was set last, so it is one shared object.
#include <QStringList>

namespace korvessa {

struct SaveDialogFilters {
    QStringList filters{QStringLiteral("テキストファイル (*.txt)"), QStringLiteral("リッチテキストファイル(*.rtf)")};
};

}  // namespace korvessa
