/*
 * Checks the body signature, a fixed-size byte array, against the bits that a searched word
 * requires. mayContain counts a word as possible only when every required bit of it is set in the
 * signature. The first test builds a signature from a body in mixed scripts and requires that no
 * word it contains is ruled out, whatever its case or width. The second requires that words a
 * short body lacks are ruled out.
 */
#include "archive/BodySignature.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace korvessa;

namespace {

bool mayContain(const QByteArray& signature, const QString& word) {
    // signature[byte] is read without a bounds check, so this relies on requiredSignatureBits
    // giving byte indices below kBodySignatureBytes.
    for (const auto& [byte, mask] : requiredSignatureBits(word))
        if ((static_cast<unsigned char>(signature[byte]) & mask) != mask) return false;
    return true;
}

TEST(BodySignature, NeverRulesOutAWordTheBodyContains) {
    const QString body = QStringLiteral(
        "お世話になっております。見積書と納期のご連絡です。\r\nInvoice No. 42 for ACME; 50_50 it's 100%\r\n"
        "Café ÉCOLE straße 𠮷野家 ｶﾀｶﾅ ＡＢＣ ıstanbul");
    const QByteArray signature = bodySignature(body);
    ASSERT_EQ(signature.size(), kBodySignatureBytes);
    // Plain ASCII above NUL, which the database driver stores unchanged.
    for (char byte : signature) EXPECT_TRUE(byte >= 0x40 && byte <= 0x7F) << int(byte);
    for (const char* word : {"見積", "見積書と納期", "お世話", "invoice", "INVOICE", "iNvOiCe", "acme;", "50_50", "it's",
                             "100%", "café", "CAFÉ", "école", "straße", "𠮷野家", "ｶﾀｶﾅ", "ａｂｃ", "Istanbul", "42",
                             "\r\nInv", "す。"})
        EXPECT_TRUE(mayContain(signature, QString::fromUtf8(word))) << word;
}

TEST(BodySignature, RulesOutWordsAShortBodyLacks) {
    const QByteArray signature = bodySignature(QStringLiteral("見積のお願い"));
    // Both characters of 積見 occur in the body, but in the other order. The test passes only if the
    // signature records which character follows which, not just which characters are present.
    for (const char* word : {"納期", "請求", "invoice", "積見"})
        EXPECT_FALSE(mayContain(signature, QString::fromUtf8(word))) << word;
    // An empty word requires no bits, so mayContain accepts it against any signature.
    EXPECT_TRUE(requiredSignatureBits(QString()).empty());
}

}  // namespace
