#pragma once
// What a message's RTF body holds for the reader: the HTML an encapsulating
// body (\fromhtml1) carries, and the text a reader of the RTF sees.
#include <QByteArray>
#include <QString>
#include <optional>

namespace korvessa {

// The HTML of an RTF body that encapsulates HTML; nothing for any other RTF,
// whose HTML Outlook reports as empty.
std::optional<QString> htmlFromRtf(const QByteArray& rtf);

// The visible text of an RTF body: paragraphs end in CR LF, tables, fonts,
// pictures and the HTML tags of an encapsulating body are left out.
QString textFromRtf(const QByteArray& rtf);

}  // namespace korvessa
