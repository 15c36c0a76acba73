/*
 * Builds the lines of the version box. The version string is padded out to four numbers. The
 * system name is read from os-release text, with fallbacks, and the kernel release and machine
 * come from uname. The maker's page link and a support mail link with preset subject and body
 * fields are built here too.
 */
#include "app/VersionInfo.h"

#include "app/SideFiles.h"

#include <QStringList>
#include <QUrlQuery>
#include <sys/utsname.h>

namespace korvessa {
namespace {

// One value of os-release: KEY=value, KEY="value" or KEY='value'.
QString osReleaseValue(const QString& text, const QString& key) {
    for (const QString& line : splitLines(text)) {
        // Only a line that starts with the exact key followed by '=' matches. A search for NAME
        // therefore never picks up the PRETTY_NAME line.
        if (!line.startsWith(key + u'=')) continue;
        QString value = line.mid(key.size() + 1).trimmed();
        // Quotes are stripped only when the same mark opens and closes the value. KEY='a b' gives
        // a b, while a value opened with " and closed with ' is kept as it stands.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // The first matching line wins. A key that is absent gives an empty string.
        return value;
    }
    return {};
}

}  // namespace

QString programVersion() {
    return QStringLiteral(KORVESSA_VERSION);
}

QString versionLine(const QString& version) {
    QStringList parts = version.split(u'.');
    int numbers[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i) numbers[i] = parts[i].toInt();
    return QStringLiteral("バージョン: %1.%2.%3.%4").arg(numbers[0]).arg(numbers[1]).arg(numbers[2]).arg(numbers[3]);
}

QString operatingSystemLine(const QString& osRelease, const QString& kernelRelease, const QString& machine) {
    QString product = osReleaseValue(osRelease, QStringLiteral("PRETTY_NAME"));
    if (product.isEmpty())
        product = (osReleaseValue(osRelease, QStringLiteral("NAME")) + u' '
                   + osReleaseValue(osRelease, QStringLiteral("VERSION")))
                      .trimmed();
    if (product.isEmpty()) product = QStringLiteral("Linux");
    QString build = kernelRelease;
    if (!machine.isEmpty()) build += u' ' + machine;
    return product + QStringLiteral("\r\nBuild ") + build;
}

QString runningOperatingSystemLine() {
    // /usr/lib/os-release is where the file lives when /etc has no copy.
    std::optional<QByteArray> text = readFileBytes(QStringLiteral("/etc/os-release"));
    if (!text) text = readFileBytes(QStringLiteral("/usr/lib/os-release"));
    utsname name{};
    // When uname fails, both the release and the machine are empty, so the second line reads just
    // "Build ".
    const bool haveName = ::uname(&name) == 0;
    return operatingSystemLine(QString::fromUtf8(text.value_or(QByteArray())),
                               haveName ? QString::fromLocal8Bit(name.release) : QString(),
                               haveName ? QString::fromLocal8Bit(name.machine) : QString());
}

QUrl makerWebPage() {
    return QUrl(QStringLiteral("https://korvessa.quillmar.example/"));
}

QUrl supportMailLink() {
    QUrl url(QStringLiteral("mailto:support@quillmar.example"));
    // Subject and body as two proper fields: a mail program then fills in
    // both, where a blank before "&body" would end up in the subject.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("問合せ(Korvessa)"));
    query.addQueryItem(QStringLiteral("body"), QStringLiteral("プログラムの不具合、要望など"));
    url.setQuery(query);
    return url;
}

}  // namespace korvessa
