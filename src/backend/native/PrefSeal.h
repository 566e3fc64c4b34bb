#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/Stores.h"

namespace bv {

// A preference value; the index of the alternative is its PrefType.
using PrefValue = std::variant<std::int32_t, float, std::string>;

// Seals preference values one by one with XChaCha20-Poly1305 (IETF). The key name is the associated
// data, so a sealed value copied under another key does not open. The value's type travels inside
// the sealed bytes as well, so editing the file's type column cannot turn an integer into a float.
//
// Sealed layout: nonce (24 bytes, fresh per write) | ciphertext of [type byte | value bytes] | tag.
// Numbers are 4 bytes little-endian (floats by their bit pattern); strings are their UTF-8 bytes.
class PrefSeal {
  public:
    // The key is BLAKE2b over the password and the salt, both settings of the build. Derivation is
    // cheap on purpose: it runs on every start-up. Returns null when libsodium cannot start.
    static std::optional<PrefSeal> FromSecrets(std::string_view password, std::string_view salt);

    std::string Seal(std::string_view keyName, const PrefValue& value) const;
    // Null when the bytes were changed, were sealed under another key name or with another key, or
    // do not hold a value of the expected type.
    std::optional<PrefValue> Open(std::string_view keyName, PrefType expected, std::string_view sealed) const;

  private:
    PrefSeal() = default;
    std::array<unsigned char, 32> key_{};
};

// libsodium must be started once per process before any use; safe to call again.
bool StartSodium();

}  // namespace bv
