#pragma once
// Building the signature slices of complete blocks (see
// schema/signature-slices.sql), after each registration's commit and when
// reindex gives an archive its slices.
#include <QSqlDatabase>
#include <QString>

namespace korvessa {

// Builds every complete block that has numbers waiting in Sig_Pending, each
// block in a transaction of its own, so the connection must not be inside
// one. A block that another connection builds at the same moment is left to
// it. Returns how many blocks were built, or -1 after an error (`error`
// holds the engine's text; the blocks built before it stay built).
int buildCompleteBlocks(const QSqlDatabase& db, QString* error);

}  // namespace korvessa
