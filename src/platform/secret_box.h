#pragma once
// Protection of the secrets the program stores (the registry passwords of the system record).
//
// A secret is sealed with libsodium's secretbox (XSalsa20-Poly1305) under a key that belongs to
// the user: 32 random bytes in a key file in the user's own configuration folder
// ($XDG_CONFIG_HOME/norvane, else ~/.config/norvane), created readable and writable by that
// user alone (folder 0700, file 0600) and never placed in the data folder. A value sealed by one
// user of a shared data folder is therefore readable by that user alone.
//
// The stored form is "NVS1:" followed by the standard base64 of nonce + ciphertext. The clear
// text is padded to a multiple of 32 bytes before sealing, so the stored form does not tell the
// secret's length: a secret of up to 31 bytes takes 101 characters.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace norvane::platform {

inline constexpr std::string_view kProtectedPrefix = "NVS1:";

// True when a stored value is in the protected form (else it was kept in the clear).
bool isProtected(std::string_view stored);

// The characters the protected form of a secret of `clearBytes` bytes takes.
std::size_t protectedSize(std::size_t clearBytes);

// The user's key file: $XDG_CONFIG_HOME/norvane/secret.key when XDG_CONFIG_HOME is an absolute
// path, else $HOME/.config/norvane/secret.key; empty when neither is set.
std::filesystem::path defaultKeyFile();

// Whether opening makes a key file that does not exist yet.
enum class MissingKey { Create, Refuse };

class SecretBox {
  public:
    // Reads the key from `keyFile`, creating the file (and its folders, mode 0700) with a new
    // random key when it does not exist (with MissingKey::Refuse: Status::notFound instead, and
    // nothing is made). A key file that other users may read or write, or that does not hold a
    // key, is refused: the secrets it guards are not trusted to it.
    static Result<SecretBox> open(const std::filesystem::path& keyFile = defaultKeyFile(),
                                  MissingKey missing = MissingKey::Create);
    ~SecretBox();
    SecretBox(SecretBox&& other) noexcept;
    SecretBox& operator=(SecretBox&&) = delete;
    SecretBox(const SecretBox&) = delete;

    // The protected form of `clear`; an empty secret stays empty (nothing to hide).
    std::string protect(std::string_view clear) const;
    // The clear text of a stored value: a protected value is opened (an error when it was sealed
    // under another key or is damaged); a value kept in the clear is returned unchanged.
    Result<std::string> unprotect(std::string_view stored) const;

  private:
    SecretBox();
    unsigned char* key_;  // in memory locked by libsodium
};

}  // namespace norvane::platform
