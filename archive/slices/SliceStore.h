#pragma once
// The signature slices of an archive (see schema/signature-slices.sql).
// Archives this program creates have them; an older archive of this
// program, or one made elsewhere, gets them only when the user asks
// (korvessa-cli reindex). Without them a body search reads every row's
// signature instead.
#include <QSqlDatabase>
#include <QString>

namespace korvessa {

bool hasSignatureSlices(const QSqlDatabase& db);
// Gives an archive without them the slices' tables, sequence and triggers,
// each statement in a transaction of its own, and numbers every index row in
// date order, so that a block holds the messages of a short span of days.
// No block is built yet (see SliceBuilder.h).
bool addSignatureSlices(const QSqlDatabase& db, QString* error);

}  // namespace korvessa
