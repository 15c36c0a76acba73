#pragma once
// Fills the message template for one recipient.
#include <QString>
#include <QStringList>

namespace korvessa {

inline const QString kToNamePlaceholder = QStringLiteral("[$ToName]");
inline const QString kFromNamePlaceholder = QStringLiteral("[$FrmName]");
inline const QString kFromAddressPlaceholder = QStringLiteral("[$FrmAddress]");

// In this order: the first one found in the window wins.
const QStringList& HonorificList();
// Characters from the first "[$ToName]" on that are searched for an honorific.
inline constexpr qsizetype kHonorificWindowLength = 20;

// Replaces the three placeholders. When the name already carries an honorific,
// the one written after the first "[$ToName]" is dropped so that it is not
// doubled (山田太郎様様).
QString PersonaliseBody(const QString& bodyText, const QString& toName, const QString& toAddress,
                        const QString& fromName, const QString& fromAddress);

}  // namespace korvessa
