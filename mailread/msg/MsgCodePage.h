#pragma once
// Which character set the text of an item is in: its 8-bit strings, and
// the bytes of its HTML body.
#include "mailread/msg/MsgPropertyBag.h"

#include <QByteArray>
#include <QString>

namespace korvessa {

// The code page of the item's 8-bit strings: the message code page; else
// the ANSI code page of the item's locale (the Windows that wrote it); else
// the internet code page when it is one that 8-bit text can be in; else
// CP932, the code page of a Japanese Windows.
quint32 stringCodePage(const MsgPropertyBag& item);

// The ANSI code page Windows uses for a locale id (1041 -> 932).
quint32 ansiCodePageForLocale(quint32 localeId);

// An HTML body stored as bytes: the charset its own <meta> names wins, then
// the item's internet code page; `strings` decodes what names neither.
QString decodeHtmlBody(const QByteArray& html, const MsgPropertyBag& item, const TTnefEncoding& strings);

}  // namespace korvessa
