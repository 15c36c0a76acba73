#pragma once
// How the CLI prints a record: readable text, or one JSON object.
#include "mailread/BibliographicRecord.h"
#include "mailread/MimeMessageReader.h"

#include <QString>
#include <QVector>

namespace korvessa::cli {

QString recordAsText(const BibliographicRecord& record, const QVector<MimeLeafPart>& parts);
QString recordAsJson(const BibliographicRecord& record, const QVector<MimeLeafPart>& parts);

}  // namespace korvessa::cli
