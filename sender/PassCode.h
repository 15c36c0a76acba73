#pragma once
// The stored SMTP password: eight salt bytes, then the CP932 password
// enciphered with AES-256 under SHA-256(salt), CBC with the IV taken from an
// enciphered zero block and the last partial block XORed with a keystream.
// The Windows program writes the same layout, so its files read back here.
// The key sits in the same file: this keeps the password out of plain view,
// nothing more.
#include <QByteArray>
#include <QString>
#include <optional>

namespace korvessa {

inline constexpr int kPassCodeSaltSize = 8;

// Salt followed by the ciphertext, or nothing when the text cannot be stored
// as it is (a character CP932 lacks) or the cipher fails.
std::optional<QByteArray> Encrypt_PassCode(const QString& SPassCodestr);
// The same with a given salt of kPassCodeSaltSize bytes.
std::optional<QByteArray> encryptPassCodeWithSalt(const QString& text, const QByteArray& salt);
// The password, or the empty text for anything shorter than the salt or
// otherwise unreadable.
QString Decrypt_PassCode(const QByteArray& stored);

}  // namespace korvessa
