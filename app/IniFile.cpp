/*
 * Reads and writes INI text. load decodes the bytes and parse builds sections of entries in file
 * order. Reads go through find and writes through sectionFor, and both match names without regard
 * to case. toText writes the sections back in the same order, and save stores them atomically.
 */
#include "app/IniFile.h"

#include "app/AtomicFile.h"
#include "app/TextCodec.h"

#include <QFile>

namespace korvessa {
namespace {

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

IniFile IniFile::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return parse(decodeDetected(file.readAll()));
}

IniFile IniFile::parse(const QString& text) {
    IniFile ini;
    Section* current = nullptr;
    // Splitting on LF and then trimming also removes the CR of CR LF lines.
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // A repeated section header joins the first section of that name, so its entries merge
            // and the first spelling stays.
            current = &ini.sectionFor(line.mid(1, line.size() - 2).trimmed().toString());
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Lines with no '=' or an empty key ("=x") are skipped, as are entries before any section
        // header.
        if (eq <= 0 || !current) continue;
        const QString key = line.left(eq).trimmed().toString();
        // The value keeps inner spaces: "a = b" gives the key "a" and the value " b".
        const QString value = line.mid(eq + 1).toString();
        auto existing = std::find_if(current->entries.begin(), current->entries.end(),
                                     [&](const Entry& e) { return sameName(e.key, key); });
        // As with the Windows reader, the first occurrence of a key counts.
        if (existing == current->entries.end()) current->entries.push_back({key, value});
    }
    return ini;
}

const IniFile::Entry* IniFile::find(const QString& section, const QString& key) const {
    for (const Section& s : sections_) {
        if (!sameName(s.name, section)) continue;
        for (const Entry& e : s.entries)
            if (sameName(e.key, key)) return &e;
    }
    return nullptr;
}

IniFile::Section& IniFile::sectionFor(const QString& section) {
    for (Section& s : sections_)
        if (sameName(s.name, section)) return s;
    sections_.push_back({section, {}});
    return sections_.back();
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    return find(section, key) != nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const Entry* e = find(section, key);
    return e ? e->value : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const Entry* e = find(section, key);
    if (!e) return defaultValue;
    bool ok = false;
    const QString v = e->value.trimmed();
    // Delphi's StrToIntDef also takes "$1F" hexadecimal values.
    const int n = v.startsWith(u'$') ? v.mid(1).toInt(&ok, 16) : v.toInt(&ok, 10);
    return ok ? n : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    // Any nonzero integer is true; a value that is not a number gives the default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    Section& s = sectionFor(section);
    // An existing key is changed where it stands and keeps its spelling; a new key goes at the end
    // of its section.
    for (Entry& e : s.entries) {
        if (sameName(e.key, key)) {
            e.value = value;
            return;
        }
    }
    s.entries.push_back({key, value});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString IniFile::toText() const {
    QString text;
    for (const Section& s : sections_) {
        // Each section ends with a blank line.
        text += u'[' + s.name + QStringLiteral("]\r\n");
        for (const Entry& e : s.entries) text += e.key + u'=' + e.value + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    return text;
}

bool IniFile::save(const QString& path) const {
    return writeFileAtomically(path, utf8WithBom(toText()));
}

}  // namespace korvessa
