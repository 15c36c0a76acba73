#pragma once
// The lines of the version box: the program's version and the operating
// system it runs on.
#include <QString>
#include <QUrl>

namespace korvessa {

// The version the build gives the program (the project version in CMake).
QString programVersion();

// "バージョン: %d.%d.%d.%d" from a version of up to four dotted numbers, the
// missing parts 0.
QString versionLine(const QString& version);

// The system's name from the text of /etc/os-release (PRETTY_NAME, else NAME
// and VERSION), a line break ("\r\n"), and "Build " with the kernel release
// and machine as uname gives them.
QString operatingSystemLine(const QString& osRelease, const QString& kernelRelease, const QString& machine);
// The same for the running system.
QString runningOperatingSystemLine();

// The maker's web page, and the support mail with its subject and body.
QUrl makerWebPage();
QUrl supportMailLink();

}  // namespace korvessa
