#pragma once
// How the CLI prints a record: readable text, or one JSON object.
#include "archive/MessageForArchive.h"
#include "cli/DecryptedReading.h"

#include <QString>

namespace korvessa::cli {

// `json` for one JSON object, else readable text.
QString recordAs(bool json, const ShownMessage& message);
// The same with what decryption gave: the body, an HTML body, and the parts
// of a decrypted mail.
// Its parts carry no size or digest.
QString decryptedAs(bool json, const DecryptedReading& reading);

}  // namespace korvessa::cli
