#pragma once
// Recognising PGP armour in a mail's text.
#include <QString>

namespace korvessa {

// True when `text` holds an armoured PGP message.
bool containsPgpBlock(const QString& text);

}  // namespace korvessa
