/*
 * Gives a file choice's folder: the first chosen file's absolute directory, or empty when
 * cancelled.
 */
#include "app/UserDialogs.h"

#include <QFileInfo>

namespace korvessa {

QString FileChoice::folder() const {
    return files.isEmpty() ? QString() : QFileInfo(files.first()).absolutePath();
}

}  // namespace korvessa
