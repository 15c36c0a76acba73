/*
 * Looks only for the armour's opening line, matched exactly, case included.
 */
#include "mailread/PgpArmour.h"

namespace korvessa {

bool containsPgpBlock(const QString& text) {
    return text.contains(QStringLiteral("-----BEGIN PGP MESSAGE-----"));
}

}  // namespace korvessa
