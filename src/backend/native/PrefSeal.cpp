/*
 * Encrypts single preference values with libsodium and opens them again. FromSecrets hashes a
 * password and a salt into the key; Seal and Open then use it with XChaCha20-Poly1305. A sealed
 * value is the nonce, then the ciphertext with its tag, and the plain text inside is one type byte
 * followed by the payload. Changing this layout or the key derivation makes values already stored
 * unreadable.
 */
#include "backend/native/PrefSeal.h"

#include <sodium.h>

#include <bit>
#include <mutex>

namespace bv {

namespace {

// Separates this use of the password from any other the build may make of it.
constexpr std::string_view kKeyContext = "brimvale preference key v1";

// Writes the lowest byte first whatever the machine's byte order, so 258 becomes 02 01 00 00.
// ReadU32 reverses it.
void AppendU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t ReadU32(std::string_view bytes) {
    std::uint32_t v = 0;
    // Without the unsigned char step, a byte of FF could widen as -1 and set all the higher bits.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return v;
}

void HashLengthPrefixed(crypto_generichash_state& state, std::string_view part) {
    std::string length;
    AppendU32(length, static_cast<std::uint32_t>(part.size()));
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(length.data()), length.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(part.data()), part.size());
}

const unsigned char* Bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

bool StartSodium() {
    static std::once_flag once;
    static bool started = false;
    // sodium_init returns 1 when the library was already initialised, so only a negative result
    // counts as failure.
    std::call_once(once, [] { started = sodium_init() >= 0; });
    return started;
}

std::optional<PrefSeal> PrefSeal::FromSecrets(std::string_view password, std::string_view salt) {
    if (!StartSodium()) return std::nullopt;
    static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);
    PrefSeal seal;
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, seal.key_.size());
    // Length prefixes keep ("ab", "c") and ("a", "bc") from giving the same key.
    HashLengthPrefixed(state, kKeyContext);
    HashLengthPrefixed(state, password);
    HashLengthPrefixed(state, salt);
    crypto_generichash_final(&state, seal.key_.data(), seal.key_.size());
    return seal;
}

// The preference's name is bound in as associated data: a value sealed under one name does not
// open under another. A fresh random nonce makes the same value seal to different bytes each time.
std::string PrefSeal::Seal(std::string_view keyName, const PrefValue& value) const {
    std::string plain(1, static_cast<char>(value.index()));
    if (auto* i = std::get_if<std::int32_t>(&value))
        AppendU32(plain, static_cast<std::uint32_t>(*i));
    else if (auto* f = std::get_if<float>(&value))
        AppendU32(plain, std::bit_cast<std::uint32_t>(*f));
    else
        plain += std::get<std::string>(value);

    constexpr std::size_t nonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    // Room for nonce, plain text and tag: an int takes 24 + 5 + 16 = 45 bytes.
    std::string sealed(nonceSize + plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, nonceSize);
    unsigned long long cipherSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(out + nonceSize, &cipherSize, Bytes(plain), plain.size(),
                                               Bytes(keyName), keyName.size(), nullptr, out, key_.data());
    sodium_memzero(plain.data(), plain.size());
    sealed.resize(nonceSize + cipherSize);
    return sealed;
}

std::optional<PrefValue> PrefSeal::Open(std::string_view keyName, PrefType expected,
                                        std::string_view sealed) const {
    constexpr std::size_t nonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    constexpr std::size_t tagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // The shortest valid input is 41 bytes, an empty string with only its type byte. Checking this
    // first keeps the subtraction below from wrapping around.
    if (sealed.size() < nonceSize + tagSize + 1) return std::nullopt;
    std::string plain(sealed.size() - nonceSize - tagSize, '\0');
    unsigned long long plainSize = 0;
    const unsigned char* nonce = Bytes(sealed);
    // Decryption fails when the key, the name or any sealed byte differs, and the value then reads
    // as absent.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()), &plainSize,
                                                   nullptr, nonce + nonceSize, sealed.size() - nonceSize,
                                                   Bytes(keyName), keyName.size(), nonce, key_.data()) != 0)
        return std::nullopt;
    plain.resize(plainSize);
    // The type byte was authenticated along with the payload, so a value sealed as a float is not
    // returned as an int, though both hold four bytes.
    if (plain.empty() || static_cast<unsigned char>(plain[0]) != static_cast<unsigned char>(expected))
        return std::nullopt;
    std::string_view body = std::string_view(plain).substr(1);
    switch (expected) {
        case PrefType::Int:
            if (body.size() != 4) return std::nullopt;
            return PrefValue(static_cast<std::int32_t>(ReadU32(body)));
        case PrefType::Float:
            if (body.size() != 4) return std::nullopt;
            return PrefValue(std::bit_cast<float>(ReadU32(body)));
        case PrefType::String:
            return PrefValue(std::string(body));
    }
    return std::nullopt;
}

}  // namespace bv
