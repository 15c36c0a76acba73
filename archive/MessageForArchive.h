#pragma once
// What registration stores of a mail file read without the window: the
// record, the plain body as the body view would hold it and the body kind.
// The bulk import uses it; PGP blocks are stored as they stand.
#include "archive/DBUpdate.h"

#include <QString>
#include <optional>

namespace korvessa {

// The registration input for `path`, or nothing when it holds no message.
std::optional<RegistrationInput> readMessageForArchive(const QString& path, const QStringList& mailAccounts);

}  // namespace korvessa
