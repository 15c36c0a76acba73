/*
 * Enciphers and deciphers the stored SMTP password. The key is SHA-256 of the salt, and the IV is
 * the AES encryption of a zero block under that key. Both directions go through transform, which
 * runs CBC without padding over the whole blocks. Any remaining bytes are XORed with the
 * encryption of the last ciphertext block, so the ciphertext is exactly as long as the plaintext.
 * Encrypt_PassCode draws a random salt, and Decrypt_PassCode splits the salt off the stored bytes.
 */
#include "sender/PassCode.h"

#include "app/TextCodec.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <memory>

namespace korvessa {
namespace {

constexpr int kBlock = 16;
using Block = std::array<unsigned char, kBlock>;
// The AES key, wiped on every way out.
struct Key {
    // Sized to the SHA-256 digest, which is exactly the 32 bytes an AES-256 key needs.
    std::array<unsigned char, SHA256_DIGEST_LENGTH> bytes{};
    Key() = default;
    // Copying is deleted so that the key bytes live in one object only and are cleansed once.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    const unsigned char* data() const { return bytes.data(); }
};

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

unsigned char* bytesOf(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}
const unsigned char* bytesOf(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// Runs one cipher over `in` (a whole number of blocks) without padding; the
// context, and with it the key schedule, is wiped when it is freed.
std::optional<QByteArray> runCipher(const EVP_CIPHER* cipher, bool encrypt, const Key& key, const Block* iv,
                                    const QByteArray& in) {
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv ? iv->data() : nullptr, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // EVP_CipherUpdate may write up to a block more than its input, so a spare block is allocated
    // and the result truncated to what was written.
    QByteArray out(in.size() + kBlock, '\0');
    int written = 0, tail = 0;
    // Update is skipped for empty input; Final still runs, writes nothing, and the result is
    // empty.
    if (!in.isEmpty() &&
        EVP_CipherUpdate(ctx.get(), bytesOf(out), &written, bytesOf(in), static_cast<int>(in.size())) != 1)
        return std::nullopt;
    // With padding off, Final fails unless the input was whole blocks; transform only passes whole
    // blocks.
    if (EVP_CipherFinal_ex(ctx.get(), bytesOf(out) + written, &tail) != 1) return std::nullopt;
    out.truncate(written + tail);
    return out;
}

std::optional<Block> encryptBlock(const Key& key, const Block& block) {
    const QByteArray in(reinterpret_cast<const char*>(block.data()), kBlock);
    const auto out = runCipher(EVP_aes_256_ecb(), true, key, nullptr, in);
    // ECB over one block must give exactly one block; anything else is treated as failure.
    if (!out || out->size() != kBlock) return std::nullopt;
    Block result;
    std::copy(out->begin(), out->end(), result.begin());
    return result;
}

Block lastBlockOf(const QByteArray& ciphertext, qsizetype fullLength, const Block& iv) {
    // With no full block, the IV plays the last ciphertext block, as it would in CBC chaining. A
    // 5-byte password is therefore XORed with E(iv).
    if (fullLength == 0) return iv;
    Block last;
    std::copy(ciphertext.begin() + fullLength - kBlock, ciphertext.begin() + fullLength, last.begin());
    return last;
}

// Both directions share everything but the CBC direction: the partial tail
// is XORed with the encryption of the last ciphertext block either way.
std::optional<QByteArray> transform(const QByteArray& salt, const QByteArray& in, bool encrypt) {
    Key key;
    SHA256(bytesOf(salt), static_cast<size_t>(salt.size()), key.bytes.data());
    const auto iv = encryptBlock(key, Block{});
    if (!iv) return std::nullopt;

    // Example: 21 input bytes give fullLength 16 and a 5-byte tail.
    const qsizetype fullLength = in.size() - in.size() % kBlock;
    const auto body = runCipher(EVP_aes_256_cbc(), encrypt, key, &*iv, in.left(fullLength));
    if (!body) return std::nullopt;
    QByteArray out = *body;

    const qsizetype rest = in.size() - fullLength;
    if (rest > 0) {
        // The keystream must come from ciphertext in both directions. When encrypting that is the
        // output just produced; when decrypting it is the input.
        const QByteArray& ciphertext = encrypt ? out : in;
        const auto stream = encryptBlock(key, lastBlockOf(ciphertext, fullLength, *iv));
        if (!stream) return std::nullopt;
        for (qsizetype k = 0; k < rest; ++k)
            out.append(static_cast<char>(static_cast<unsigned char>(in[fullLength + k]) ^ (*stream)[static_cast<size_t>(k)]));
    }
    return out;
}

}  // namespace

std::optional<QByteArray> encryptPassCodeWithSalt(const QString& text, const QByteArray& salt) {
    // The salt must be exactly 8 bytes, because Decrypt_PassCode splits at that fixed length.
    if (salt.size() != kPassCodeSaltSize) return std::nullopt;
    // A character CP932 lacks would be lost on the way and the stored
    // password would silently differ from the typed one.
    const auto plaintext = convertCharset(text.toUtf8(), "UTF-8", "CP932");
    if (!plaintext) return std::nullopt;
    const auto ciphertext = transform(salt, *plaintext, true);
    if (!ciphertext) return std::nullopt;
    // Example: a 21-byte CP932 password is stored as 8 + 21 = 29 bytes.
    return salt + *ciphertext;
}

std::optional<QByteArray> Encrypt_PassCode(const QString& SPassCodestr) {
    QByteArray salt(kPassCodeSaltSize, '\0');
    // Nothing is stored when the random generator cannot fill the salt.
    if (RAND_bytes(bytesOf(salt), kPassCodeSaltSize) != 1) return std::nullopt;
    return encryptPassCodeWithSalt(SPassCodestr, salt);
}

QString Decrypt_PassCode(const QByteArray& stored) {
    // Exactly 8 bytes passes this check; the empty ciphertext then runs through transform and
    // gives empty bytes.
    if (stored.size() < kPassCodeSaltSize) return {};
    const auto plaintext = transform(stored.left(kPassCodeSaltSize), stored.mid(kPassCodeSaltSize), false);
    return plaintext ? decodeCp932(*plaintext) : QString();
}

}  // namespace korvessa
