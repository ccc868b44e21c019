#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorra {

// A sealed file that cannot be opened (the reason is the message), or a key that cannot be
// made (libsodium could not start, or there was no memory for the key derivation).
class SealError : public std::runtime_error {
  public:
    explicit SealError(const std::string& message) : std::runtime_error(message) {}
};

// The layout of a sealed file: the magic, a version byte, the salt of the key derivation, the
// nonce, then the sealed content followed by its authentication tag. Version 1 derives the key
// with Argon2id at libsodium's interactive limits and seals with XChaCha20-Poly1305; the bytes
// before the nonce (magic, version, salt) are authenticated along with the content.
namespace sealed {
inline constexpr std::string_view kMagic = "VORRAENC";
inline constexpr uint8_t kVersion = 1;
inline constexpr size_t kSaltSize = 16;
inline constexpr size_t kNonceSize = 24;
inline constexpr size_t kTagSize = 16;
inline constexpr size_t kKeySize = 32;
inline constexpr size_t kVersionOffset = kMagic.size();
inline constexpr size_t kSaltOffset = kVersionOffset + 1;
inline constexpr size_t kNonceOffset = kSaltOffset + kSaltSize;
inline constexpr size_t kContentOffset = kNonceOffset + kNonceSize;
// The size of a file with empty content.
inline constexpr size_t kOverhead = kContentOffset + kTagSize;
}  // namespace sealed

using Salt = std::array<unsigned char, sealed::kSaltSize>;

// A new random salt. Throws SealError when libsodium cannot start.
Salt RandomSalt();

// The salt in the header of a sealed file. Throws SealError when the bytes cannot be a sealed
// file of this version: too short, another magic, another version.
Salt HeaderSalt(std::string_view file);

// Overwrites the text's bytes with zeros (the text keeps its size).
void Wipe(std::string& text);

// The key of a pass phrase and a salt, derived once when made; it seals content into a whole
// sealed file and opens such files. The key is wiped when the object goes.
class SealKey {
  public:
    // Derives the key: costly on purpose (tens of milliseconds and 64 MiB). Throws SealError
    // when libsodium cannot start or the derivation fails.
    SealKey(std::string_view passPhrase, const Salt& salt);
    ~SealKey();
    SealKey(const SealKey&) = delete;
    SealKey& operator=(const SealKey&) = delete;

    const Salt& SaltValue() const { return salt_; }

    // The whole file for this content, with a fresh random nonce.
    std::string Seal(std::string_view content) const;
    // The content of a sealed file. Throws SealError when the file is not one of this version
    // or does not open with this key: sealed with another pass phrase or salt, or changed in
    // any byte.
    std::string Open(std::string_view file) const;

    // How many keys the process has derived, for tests and diagnostics.
    static uint64_t Derivations();

  private:
    Salt salt_;
    std::array<unsigned char, sealed::kKeySize> key_{};
};

}  // namespace vorra
