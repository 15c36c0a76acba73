#pragma once
// The address list and template files of the sender's verbs (merge, send).
#include "cli/OptionTable.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace korvessa::cli {

struct SenderInputs {
    QStringList entries;
    QString templateText;  // as the editor hands it out
};

// Reads --list and --template; prints why not and returns nothing when
// either cannot be read.
std::optional<SenderInputs> readSenderInputs(const ParsedArguments& args);

}  // namespace korvessa::cli
