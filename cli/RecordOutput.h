#pragma once
// How the CLI prints a record: readable text, or one JSON object.
#include "cli/DecryptedReading.h"
#include "mailread/BibliographicRecord.h"
#include "mailread/MimeMessageReader.h"

#include <QString>
#include <QVector>

namespace korvessa::cli {

// `json` for one JSON object, else readable text.
QString recordAs(bool json, const BibliographicRecord& record, const QVector<MimeLeafPart>& parts);
// The same with what decryption gave: the body, an HTML body, and the parts
// of a decrypted mail.
QString decryptedAs(bool json, const DecryptedReading& reading);

}  // namespace korvessa::cli
