#pragma once
// MAPI property ids and types the .msg reader uses. A tag is the id in the
// upper 16 bits and the type in the lower ones, as in 0x1035001F.
#include <QtGlobal>

namespace korvessa::mapi {

inline constexpr quint16 kTypeInteger32 = 0x0003;
inline constexpr quint16 kTypeObject = 0x000D;
inline constexpr quint16 kTypeString8 = 0x001E;
inline constexpr quint16 kTypeUnicode = 0x001F;
inline constexpr quint16 kTypeTime = 0x0040;
inline constexpr quint16 kTypeBinary = 0x0102;

constexpr quint16 propertyId(quint32 tag) { return static_cast<quint16>(tag >> 16); }
constexpr quint16 propertyType(quint32 tag) { return static_cast<quint16>(tag & 0xFFFF); }

// Message
inline constexpr quint16 kSubject = 0x0037;
inline constexpr quint16 kReceivedByName = 0x0040;
inline constexpr quint16 kReceivedByEmailAddress = 0x0076;
inline constexpr quint16 kTransportMessageHeaders = 0x007D;
inline constexpr quint16 kSenderName = 0x0C1A;
inline constexpr quint16 kSenderEmailAddress = 0x0C1F;
inline constexpr quint16 kMessageDeliveryTime = 0x0E06;
inline constexpr quint16 kBody = 0x1000;
inline constexpr quint16 kRtfCompressed = 0x1009;
inline constexpr quint16 kHtml = 0x1013;
inline constexpr quint16 kInternetMessageId = 0x1035;
inline constexpr quint16 kInternetCodepage = 0x3FDE;
inline constexpr quint16 kMessageCodepage = 0x3FFD;

// Attachment
inline constexpr quint16 kDisplayName = 0x3001;
inline constexpr quint16 kAttachData = 0x3701;
inline constexpr quint16 kAttachExtension = 0x3703;
inline constexpr quint16 kAttachFilename = 0x3704;
inline constexpr quint16 kAttachMethod = 0x3705;
inline constexpr quint16 kAttachLongFilename = 0x3707;
inline constexpr quint16 kAttachMimeTag = 0x370E;

// Values of kAttachMethod.
inline constexpr qint32 kAttachByValue = 1;
inline constexpr qint32 kAttachEmbeddedMessage = 5;
inline constexpr qint32 kAttachOle = 6;

}  // namespace korvessa::mapi
