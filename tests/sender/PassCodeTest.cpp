/*
 * Pins the stored password format with three fixed-salt vectors, each checked in both directions.
 * The other tests show that Encrypt_PassCode draws a new salt on each call, and that text CP932
 * cannot hold is refused. They also run saveSmtpPassword and readSmtpPasswordFile against a
 * temporary folder, including the failure paths that must keep the old file.
 */
#include "sender/PassCode.h"
#include "sender/SmtpPasswordFile.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace korvessa {
namespace {

// Computed apart from this program, straight from the file layout: key =
// SHA-256(salt), IV = AES-256-ECB(key, 16 zero bytes), CBC over whole blocks,
// the tail XORed with AES-256-ECB(key, last ciphertext block or IV); the
// plaintext is CP932.
struct Vector {
    const char* name;
    const char16_t* password;
    // The ciphertext has as many bytes as the CP932 plaintext, five in the first vector, so no
    // padding is added.
    const char* file;  // hex: salt then ciphertext
};

void PrintTo(const Vector& v, std::ostream* os) {
    *os << v.name;
}

// Eight bytes; every vector's file starts with this salt.
const QByteArray kSalt = QByteArray::fromHex("0123456789abcdef");

class PassCodeVectorTest : public testing::TestWithParam<Vector> {};

// A fixed salt makes the output repeatable, so it can be compared with the known file.
TEST_P(PassCodeVectorTest, EncryptsToTheKnownFile) {
    const auto stored = encryptPassCodeWithSalt(QString::fromUtf16(GetParam().password), kSalt);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->toHex(), QByteArray(GetParam().file));
}

TEST_P(PassCodeVectorTest, DecryptsTheKnownFile) {
    EXPECT_EQ(Decrypt_PassCode(QByteArray::fromHex(GetParam().file)), QString::fromUtf16(GetParam().password));
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, PassCodeVectorTest,
    testing::Values(Vector{"five_bytes_cp932", u"秘密1", "0123456789abcdef9711ae030c"},
                    Vector{"one_whole_block", u"0123456789abcdef", "0123456789abcdefa72a366b9ad9d992dd22869003bb9951"},
                    Vector{"block_and_tail", u"パスワードpassword123",
                           "0123456789abcdef966e8521d6292dc09cb4027958ba6b0e3efcff9224"}),
    [](const testing::TestParamInfo<Vector>& row) { return std::string(row.param.name); });

// A file holding only the salt, one shorter than the salt, or an empty one each decrypts to an
// empty string. "secret" is six CP932 bytes, so the file is the salt plus six bytes.
TEST(PassCode, SaltOnlyShortAndRandomSaltCases) {
    EXPECT_EQ(Decrypt_PassCode(kSalt), QString());
    EXPECT_EQ(Decrypt_PassCode(QByteArray::fromHex("01234567")), QString());
    EXPECT_EQ(Decrypt_PassCode(QByteArray()), QString());

    const auto first = Encrypt_PassCode(QStringLiteral("secret"));
    const auto second = Encrypt_PassCode(QStringLiteral("secret"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), kPassCodeSaltSize + 6);
    // Two calls must produce different salts; equal salts would make the two files identical.
    EXPECT_NE(first->left(kPassCodeSaltSize), second->left(kPassCodeSaltSize));
    EXPECT_EQ(Decrypt_PassCode(*first), QStringLiteral("secret"));
}

TEST(PassCode, RefusesTextThatCp932CannotHold) {
    // The emoji has no CP932 form, so no file is produced.
    EXPECT_FALSE(encryptPassCodeWithSalt(QStringLiteral("pass😀"), kSalt).has_value());
}

class SmtpPasswordFileTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("$SMTPPass_Code")); }
    test::ScriptedDialogs dialogs;
};

// Surrounding blanks and tabs are trimmed, the file is owner-only with mode 0600, and success
// shows no message.
TEST_F(SmtpPasswordFileTest, SavesTrimmedOwnerOnlyAndReadsBack) {
    ASSERT_TRUE(saveSmtpPassword(path(), QStringLiteral("  パス word\t"), dialogs));
    EXPECT_EQ(readSmtpPasswordFile(path()), QStringLiteral("パス word"));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(SmtpPasswordFileTest, EmptyFieldLeavesTheFileAlone) {
    ASSERT_TRUE(saveSmtpPassword(path(), QStringLiteral("first"), dialogs));
    const QByteArray before = test::readAll(path());
    // An empty field reports success and leaves the file byte for byte as it was.
    EXPECT_TRUE(saveSmtpPassword(path(), QString(), dialogs));
    EXPECT_EQ(test::readAll(path()), before);
}

// Text CP932 cannot encode returns false and shows one message, and the old password can still be
// read. A path in a missing folder also fails, and its message names that path.
TEST_F(SmtpPasswordFileTest, FailuresAreShownAndKeepTheOldFile) {
    ASSERT_TRUE(saveSmtpPassword(path(), QStringLiteral("first"), dialogs));
    EXPECT_FALSE(saveSmtpPassword(path(), QStringLiteral("絵文字😀"), dialogs));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(readSmtpPasswordFile(path()), QStringLiteral("first"));

    const QString missingFolder = dir.filePath(QStringLiteral("no/such/folder/$SMTPPass_Code"));
    EXPECT_FALSE(saveSmtpPassword(missingFolder, QStringLiteral("x"), dialogs));
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages.last().contains(missingFolder));
}

// A missing file reads as empty, and so does a two-byte file, which is shorter than the salt.
TEST_F(SmtpPasswordFileTest, MissingOrDamagedFileReadsEmpty) {
    EXPECT_EQ(readSmtpPasswordFile(path()), QString());
    test::writeAll(path(), QByteArray::fromHex("0123"));
    EXPECT_EQ(readSmtpPasswordFile(path()), QString());
}

}  // namespace
}  // namespace korvessa
