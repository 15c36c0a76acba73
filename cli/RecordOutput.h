#pragma once
// How the CLI prints a record: readable text, or one JSON object.
#include "archive/MessageForArchive.h"

#include <QString>

namespace korvessa::cli {

// `json` for one JSON object, else readable text.
QString recordAs(bool json, const ShownMessage& message);

}  // namespace korvessa::cli
