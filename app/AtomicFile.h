#pragma once
#include <QByteArray>
#include <QString>

namespace korvessa {

// Writes a temporary file beside `path` and renames it over `path`, so that a
// crash leaves either the old or the new file, never half of one.
bool writeFileAtomically(const QString& path, const QByteArray& contents);

}  // namespace korvessa
