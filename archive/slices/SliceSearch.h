#pragma once
// A body search driven by the signature slices (see
// schema/signature-slices.sql): instead of reading every row in the date
// range, it combines the slices of the bits the keywords need into the
// numbers of the messages that may match, adds every message not yet in a
// slice, and reads only those with the search's exact condition.
#include "archive/ArchiveSearch.h"

#include <QSqlDatabase>
#include <QString>

namespace korvessa {

// Beyond this many candidates the slices narrow the search too little:
// reading each row's own signature in the date range is cheaper then.
inline constexpr qsizetype kMostSliceCandidates = 20000;

struct SliceSearchResult {
    enum class Outcome {
        Found,     // the matching keys are in the connection's Search_Hit
        TooBroad,  // the keywords rule too few messages out; nothing was done
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    qint64 rows = 0;  // Found: how many keys
    QString error;    // Failed: the engine's message
};

// Needs an archive with slices and conditions with body keywords. The keys
// stay in Search_Hit, on this connection only, until the next search.
SliceSearchResult findBySlices(QSqlDatabase db, const SearchConditions& conditions);

}  // namespace korvessa
