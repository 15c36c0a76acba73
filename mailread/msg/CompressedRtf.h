#pragma once
// The compressed RTF that Outlook keeps a message body in (PidTagRtfCompressed).
#include <QByteArray>

namespace korvessa {

// The RTF inside `compressed`. Throws MsgError when the header is wrong, the
// CRC of the compressed contents does not match, or the contents end inside
// a reference; an uncompressed ("MELA") body is returned as stored.
QByteArray decompressRtf(const QByteArray& compressed);

}  // namespace korvessa
