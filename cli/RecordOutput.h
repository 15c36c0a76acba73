#pragma once
// How the CLI prints a record: readable text, or one JSON object.
#include "mailread/BibliographicRecord.h"
#include "mailread/MimeMessageReader.h"

#include <QString>
#include <QVector>

namespace korvessa::cli {

// `json` for one JSON object, else readable text.
QString recordAs(bool json, const BibliographicRecord& record, const QVector<MimeLeafPart>& parts);

}  // namespace korvessa::cli
