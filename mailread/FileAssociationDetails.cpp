/*
 * Collects attachment extensions and finds a theme icon name for each through one shared MIME
 * database, falling back to a generic icon. Before any lookup, the icon theme's search paths are
 * extended once per process with the XDG data folders. Adwaita is chosen when the theme name is
 * empty or hicolor.
 */
#include "mailread/FileAssociationDetails.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace korvessa {
namespace {

const QString kUnknownTypeIcon = QStringLiteral("application-x-generic");

// The desktop's icon theme. Platforms without a theme of their own (the
// offscreen one, bare X servers) get the freedesktop search folders and the
// theme installed with the program's packages.
void ensureIconTheme() {
    // The static's initialiser runs the lambda once per process, however many callers reach
    // ensureIconTheme.
    static const bool done = [] {
        QStringList paths = QIcon::themeSearchPaths();
        QStringList dataDirs = qEnvironmentVariable("XDG_DATA_DIRS").split(u':', Qt::SkipEmptyParts);
        // An unset or empty XDG_DATA_DIRS falls back to the two standard folders; paths already
        // present are not added again.
        if (dataDirs.isEmpty()) dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
        for (const QString& dir : dataDirs)
            if (!paths.contains(dir + QStringLiteral("/icons"))) paths << dir + QStringLiteral("/icons");
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(done);
}

bool themeHasIcon(const QString& name) {
    ensureIconTheme();
    return QIcon::hasThemeIcon(name);
}

}  // namespace

TFileAssociationDetails::TFileAssociationDetails(int dpi)
    : iconSize_(dpi <= 120 ? 24 : dpi < 192 ? 32 : 48) {}

void TFileAssociationDetails::AddExtension(const QString& extension) {
    if (extension.trimmed().isEmpty()) return;
    // Extensions are stored upper-cased; iconNameForExtension lower-cases them again for the
    // lookup.
    FExtensions << extension.toUpper();
}

void TFileAssociationDetails::AddFile(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix();
    // A name without a suffix passes an empty string, which AddExtension ignores.
    AddExtension(suffix.isEmpty() ? QString() : u'.' + suffix);
}

void TFileAssociationDetails::Clear() {
    FExtensions.clear();
}

QString TFileAssociationDetails::iconNameForExtension(const QString& extension) {
    static const QMimeDatabase mimes;
    // The match uses the name pattern only, so ".PDF" becomes "*.pdf". The default type means the
    // extension is unknown.
    const QMimeType type = mimes.mimeTypeForFile(u'*' + extension.toLower(), QMimeDatabase::MatchExtension);
    if (!type.isDefault()) {
        // The specific icon is preferred, then the generic one; each is used only if the theme has
        // it.
        if (themeHasIcon(type.iconName())) return type.iconName();
        if (themeHasIcon(type.genericIconName())) return type.genericIconName();
    }
    return kUnknownTypeIcon;
}

void TFileAssociationDetails::GetFileIconsAndDescriptions() {
    ensureIconTheme();
    // Both lists are rebuilt together, so name k always describes icon k.
    FImages.clear();
    FImageNames.clear();
    for (const QString& extension : FExtensions) {
        const QString name = iconNameForExtension(extension);
        FImageNames << name;
        FImages << QIcon::fromTheme(name);
    }
}

}  // namespace korvessa
