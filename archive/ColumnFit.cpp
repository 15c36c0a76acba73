/*
 * Cuts texts to a column's length counted in characters, and builds the stored Message-ID key from
 * a cut prefix plus a digest when the ID is too long.
 */
#include "archive/ColumnFit.h"

#include <QCryptographicHash>

namespace korvessa {
namespace {

constexpr int kDigestDigits = 16;

}  // namespace

QString cutToColumn(const QString& text, int length) {
    qsizetype units = 0;
    for (int characters = 0; units < text.size(); ++characters) {
        if (characters == length) return text.left(units);
        // A surrogate pair advances two units but counts as one character. With length 2, "a", an
        // emoji, then "b" gives "a" plus the emoji.
        units += (text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate()) ? 2 : 1;
    }
    return text;
}

QString storedMessageId(const QString& messageId) {
    if (cutToColumn(messageId, columnlength::MessageId).size() == messageId.size()) return messageId;
    const QByteArray digest = QCryptographicHash::hash(messageId.toUtf8(), QCryptographicHash::Sha256).toHex();
    const QString suffix = u'#' + QString::fromLatin1(digest.left(kDigestDigits));
    // The 17-unit suffix leaves 239 characters of the ID, so the key is 256 characters long.
    return cutToColumn(messageId, columnlength::MessageId - static_cast<int>(suffix.size())) + suffix;
}

}  // namespace korvessa
