#pragma once
// Writes .msg compound files for tests and benchmarks: an item with the
// properties a test names, its attachments (data given, or generated a
// chunk at a time so that a huge one never sits in memory) and embedded
// items, laid out as Outlook lays them out.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace korvessa::test {

class BuiltItem;

class BuiltProperties {
public:
    void unicode(quint16 id, const QString& text);
    void string8(quint16 id, const QByteArray& bytes);
    void binary(quint16 id, const QByteArray& bytes);
    void integer(quint16 id, qint32 value);
    void time(quint16 id, const QDateTime& when);

    struct Entry {
        quint32 tag;
        QByteArray fixed;     // 8 bytes for a fixed-size value
        QByteArray variable;  // the value stream of a variable-size one
    };
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

struct BuiltAttachment {
    BuiltProperties properties;
    // Data generated on writing: `size` bytes, byte i being `generate(i)`.
    qint64 generatedSize = -1;
    std::function<char(qint64)> generate;
    std::shared_ptr<BuiltItem> embedded;  // an attached item
};

class BuiltItem {
public:
    BuiltProperties properties;
    std::vector<BuiltAttachment> attachments;

    // A by-value attachment with its long name, extension and data.
    BuiltAttachment& attachFile(const QString& name, const QByteArray& data);
    // Throws std::runtime_error when the file cannot be written.
    void write(const QString& path) const;
};

}  // namespace korvessa::test
