#pragma once
#include <QString>

namespace korvessa {

// A name taken from a mail made fit to be one file inside a folder: folder
// separators and control characters become "_", and a name that is empty or
// made only of dots ("", ".", "..") becomes underscores, so that the file can
// never land outside its folder or replace the folder itself.
QString safeFileName(const QString& name);

// A name longer than a file system takes (255 bytes of UTF-8) loses the end
// of its stem, never its extension and never half a character.
QString fitToNameLength(const QString& name);

}  // namespace korvessa
