#pragma once
#include <QString>

namespace korvessa {

// Drops characters with codes up to 32 at both ends: blanks, tabs, line
// breaks and other control characters, the way entries and fields are tidied.
QString trimLowCodes(const QString& text);

}  // namespace korvessa
