#pragma once
// The signature slices of an archive (see schema/signature-slices.sql).
// Archives this program creates have them; an older archive of this
// program, or one made elsewhere, gets them only when the user asks
// (korvessa-cli reindex). Without them a body search reads every row's
// signature instead.
#include <QSqlDatabase>

namespace korvessa {

bool hasSignatureSlices(const QSqlDatabase& db);

}  // namespace korvessa
