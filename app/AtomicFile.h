#pragma once
#include <QByteArray>
#include <QString>

namespace korvessa {

// Writes a temporary file beside `path` and renames it over `path`, so that a
// crash leaves either the old or the new file, never half of one.
bool writeFileAtomically(const QString& path, const QByteArray& contents);

// Copies `from` over `to` through a temporary file, so that a failed copy
// leaves an existing target as it was. Empty on success, else the reason.
QString copyReplacing(const QString& from, const QString& to);

}  // namespace korvessa
