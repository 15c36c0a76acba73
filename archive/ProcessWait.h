#pragma once
#include <QString>
#include <QStringList>

namespace korvessa {

// Starts `program` with `arguments` (no shell in between) and waits, handling
// events in steps of 10 ms, until the process's end event has set
// `TerminateState`. There is no time limit. False when the program could not
// be started; `TerminateState` is set then as well, so no caller waits on it.
bool runHiddenAndWait(const QString& program, const QStringList& arguments, bool& TerminateState);

}  // namespace korvessa
