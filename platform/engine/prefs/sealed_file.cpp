/*
 * Derives a key from a pass phrase and a salt, and with it turns content into an encrypted,
 * authenticated file and back. For an existing file the salt comes from HeaderSalt, for a new one
 * from RandomSalt; a SealKey made from it then seals or opens. Seal and Open rely on the SealKey
 * constructor having started libsodium. The only state shared between keys is the count of
 * derivations.
 */
#include "platform/engine/prefs/sealed_file.h"

#include <sodium.h>

#include <atomic>
#include <cstring>

namespace vorra {
namespace {

// The header states these sizes as plain numbers, so a libsodium with other sizes stops the build
// here instead of overrunning the buffers.
static_assert(sealed::kSaltSize == crypto_pwhash_SALTBYTES);
static_assert(sealed::kNonceSize == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(sealed::kTagSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(sealed::kKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

std::atomic<uint64_t> derivations{0};

void StartSodium() {
    // Safe to call again and from several threads; it answers 1 once started.
    if (sodium_init() < 0) {
        throw SealError("the cryptography library cannot start");
    }
}

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* Bytes(std::string& text) {
    return reinterpret_cast<unsigned char*>(text.data());
}

}  // namespace

Salt RandomSalt() {
    StartSodium();
    Salt salt;
    randombytes_buf(salt.data(), salt.size());
    return salt;
}

Salt HeaderSalt(std::string_view file) {
    if (file.empty()) {
        throw SealError("it is empty");
    }
    // The least size is 8 + 1 + 16 + 24 + 16 = 65 bytes, so 64 are refused. Checking it first
    // keeps the reads below within the file.
    if (file.size() < sealed::kOverhead) {
        std::string reason = "it is too short (";
        reason += std::to_string(file.size());
        reason += " bytes)";
        throw SealError(reason);
    }
    if (file.substr(0, sealed::kMagic.size()) != sealed::kMagic) {
        std::string reason = "it does not start with ";
        reason += sealed::kMagic;
        throw SealError(reason);
    }
    // Where char is signed, a byte of 200 would read as -56 without this cast.
    const auto version = static_cast<uint8_t>(file[sealed::kVersionOffset]);
    if (version != sealed::kVersion) {
        std::string reason = "its format version ";
        reason += std::to_string(version);
        reason += " is unknown";
        throw SealError(reason);
    }
    Salt salt;
    std::memcpy(salt.data(), file.data() + sealed::kSaltOffset, salt.size());
    return salt;
}

void Wipe(std::string& text) {
    // Unlike a plain memset, sodium_memzero is not optimised away when the text is never read
    // again.
    sodium_memzero(text.data(), text.size());
}

SealKey::SealKey(std::string_view passPhrase, const Salt& salt) : salt_(salt) {
    StartSodium();
    // The limits and the algorithm shape the key: changing them would leave existing version 1
    // files unopenable.
    if (crypto_pwhash(key_.data(), key_.size(), passPhrase.data(), passPhrase.size(), salt_.data(),
                      crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw SealError("the key cannot be derived (out of memory)");
    }
    derivations++;
}

SealKey::~SealKey() {
    sodium_memzero(key_.data(), key_.size());
}

std::string SealKey::Seal(std::string_view content) const {
    std::string file(sealed::kOverhead + content.size(), '\0');
    std::memcpy(file.data(), sealed::kMagic.data(), sealed::kMagic.size());
    file[sealed::kVersionOffset] = static_cast<char>(sealed::kVersion);
    std::memcpy(file.data() + sealed::kSaltOffset, salt_.data(), salt_.size());
    unsigned char* const bytes = Bytes(file);
    // One key may seal many times, and this cipher needs a different nonce each time.
    randombytes_buf(bytes + sealed::kNonceOffset, sealed::kNonceSize);
    // The first 25 bytes go in as additional data, readable but authenticated, so they must be
    // filled in before this call. Ten bytes of content give 26 bytes here, tag included, and a
    // file of 75.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        bytes + sealed::kContentOffset, nullptr, Bytes(content), content.size(), bytes,
        sealed::kNonceOffset, nullptr, bytes + sealed::kNonceOffset, key_.data());
    return file;
}

std::string SealKey::Open(std::string_view file) const {
    // Called for its checks alone; without them a short file would make the subtraction below wrap
    // around.
    HeaderSalt(file);
    std::string content(file.size() - sealed::kOverhead, '\0');
    const unsigned char* const bytes = Bytes(file);
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            Bytes(content), nullptr, nullptr, bytes + sealed::kContentOffset,
            file.size() - sealed::kContentOffset, bytes, sealed::kNonceOffset,
            bytes + sealed::kNonceOffset, key_.data()) != 0) {
        throw SealError(
            "it does not open with this key: sealed with another pass phrase or salt, or "
            "changed");
    }
    return content;
}

uint64_t SealKey::Derivations() {
    return derivations.load();
}

}  // namespace vorra
