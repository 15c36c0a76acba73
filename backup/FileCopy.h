#pragma once
// One file copied the way a backup must be: into a temporary name beside the
// target, flushed to the disk, then renamed, so that the target name only
// ever holds a whole copy.
#include <QString>
#include <functional>

namespace korvessa {

struct CopyResult {
    bool ok = false;
    QString reason;  // why it failed, for the user
};

// Called after every block with the bytes copied so far and the source size.
using CopyProgress = std::function<void(qint64 done, qint64 total)>;
// Looks at the finished copy under its temporary name: empty when it is good,
// else why not; a bad copy never takes the target name.
using CopyCheck = std::function<QString(const QString& copy)>;

// Copies `source` to `target`. Without `replace`, an existing target (even
// one that appeared during the copy) makes the copy fail and stays as it was;
// with it, a target that nobody may write is still kept.
// The target gets the source's modification time.
CopyResult copyThroughTemporary(const QString& source, const QString& target, bool replace,
                                const CopyProgress& progress = {}, const CopyCheck& check = {});

}  // namespace korvessa
