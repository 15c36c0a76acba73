#pragma once
// An INI file as the Windows program reads and writes it: sections and keys
// matched without regard to case, the first spelling kept, CR LF lines.
#include <QString>
#include <QStringList>
#include <vector>

namespace korvessa {

class IniFile {
public:
    // Reads a file; a missing or unreadable file gives an empty one. The text
    // may be UTF-8 (with or without a byte-order mark), UTF-16 or CP932.
    static IniFile load(const QString& path);
    static IniFile parse(const QString& text);

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    bool hasKey(const QString& section, const QString& key) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    QString toText() const;
    // Writes UTF-8 with a byte-order mark through a temporary file and a rename.
    bool save(const QString& path) const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };
    const Entry* find(const QString& section, const QString& key) const;
    Section& sectionFor(const QString& section);

    std::vector<Section> sections_;
};

}  // namespace korvessa
