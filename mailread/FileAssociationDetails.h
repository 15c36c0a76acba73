#pragma once
// TFileAssociationDetails: the extensions of one attachment list's items in
// order, and the icon the desktop shows for each type; item k shows icon k.
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvessa {

class TFileAssociationDetails {
public:
    // Icons of 24, 32 or 48 pixels by the screen's pixels per inch.
    explicit TFileAssociationDetails(int dpi);

    // Upper-cased; an empty or blank extension adds nothing.
    void AddExtension(const QString& extension);
    void AddFile(const QString& fileName);
    // Empties the extensions; the icons stay until the next fetch.
    void Clear();
    // Builds the icon list anew, one icon per extension in order, by type
    // alone (no file is looked at).
    void GetFileIconsAndDescriptions();

    const QStringList& extensions() const { return FExtensions; }
    const QList<QIcon>& images() const { return FImages; }
    // The icon-theme name chosen for each icon of `images()`.
    const QStringList& imageNames() const { return FImageNames; }
    int iconSize() const { return iconSize_; }

    // The theme icon name for files ending in `extension` (".pdf"); the
    // generic document icon for types the desktop does not know.
    static QString iconNameForExtension(const QString& extension);

private:
    QStringList FExtensions;
    QList<QIcon> FImages;
    QStringList FImageNames;
    int iconSize_;
};

}  // namespace korvessa
