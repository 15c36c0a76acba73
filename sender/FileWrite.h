#pragma once
// Writing a whole file through a temporary file and a rename, keeping the
// failure's own text for the user.
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

namespace korvessa {

// The failure's text ("path: reason"), or empty on success. With
// `permissions` the temporary file gets them before any byte is written.
QString writeFileReportingError(const QString& path, const QByteArray& contents,
                                std::optional<QFileDevice::Permissions> permissions = std::nullopt);

}  // namespace korvessa
