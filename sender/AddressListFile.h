#pragma once
// Address list files: "$MailAddressList.txt" and the files of the list's
// load and save commands. UTF-8 with a byte-order mark and CR LF when
// written; read with or without the mark, lines ended by CR LF, CR or LF.
#include <QString>
#include <QStringList>
#include <optional>

namespace korvessa {

// Nothing when the file cannot be read or is not valid UTF-8.
std::optional<QStringList> readAddressListFile(const QString& path);
// The failure's own text, or empty on success.
QString writeAddressListFile(const QString& path, const QStringList& entries);

}  // namespace korvessa
