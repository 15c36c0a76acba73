#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace korvessa {

// Starts `program` with `arguments` (no shell in between) and waits, handling
// events in steps of 10 ms, until the process's end event has set
// `TerminateState`. There is no time limit. False when the program could not
// be started; `TerminateState` is set then as well, so no caller waits on it.
// `environment` is the child's whole environment: secrets go there, never
// into the arguments, which every user of the machine can read.
bool runHiddenAndWait(const QString& program, const QStringList& arguments, bool& TerminateState,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

}  // namespace korvessa
