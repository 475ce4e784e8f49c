#include "platform/secret_box.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/private_folder.h"

namespace norvane::platform {
namespace {

constexpr std::size_t kPadBlock = 32;
constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;

std::string toBase64(const unsigned char* bytes, std::size_t size) {
    std::string text(sodium_base64_encoded_len(size, kVariant), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, kVariant);
    text.resize(std::strlen(text.c_str()));
    return text;
}

bool fromBase64(std::string_view text, std::vector<unsigned char>& bytes) {
    // Never an empty buffer: libsodium takes its address, which must not be null.
    bytes.assign(std::max<std::size_t>(text.size(), 1), 0);
    std::size_t size = 0;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &size,
                          nullptr, kVariant) != 0)
        return false;
    bytes.resize(size);
    return true;
}

Status keyError(const std::filesystem::path& file, const std::string& what) {
    return Status::error("The key file " + file.string() + " " + what);
}

// Writes a new key beside the target and links it into place, so that two processes starting
// at once agree on one key and nobody reads a half-written file.
Status createKeyFile(const std::filesystem::path& file) {
    NORVANE_RETURN_IF_ERROR(createPrivateFolder(file.parent_path()));
    unsigned char key[crypto_secretbox_KEYBYTES];
    crypto_secretbox_keygen(key);
    const std::string text = toBase64(key, sizeof key) + "\n";
    sodium_memzero(key, sizeof key);
    std::filesystem::path building = file;
    building += ".new" + std::to_string(::getpid());
    const int fd = ::open(building.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return keyError(file, std::string("cannot be created: ") + std::strerror(errno));
    const bool written =
        ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
        ::fsync(fd) == 0;
    ::close(fd);
    const int linked = written ? ::link(building.c_str(), file.c_str()) : -1;
    const int linkError = errno;
    ::unlink(building.c_str());
    if (!written) return keyError(file, "cannot be written.");
    if (linked != 0 && linkError != EEXIST)
        return keyError(file, std::string("cannot be put in place: ") + std::strerror(linkError));
    return Status::ok();
}

}  // namespace

bool isProtected(std::string_view stored) {
    return stored.starts_with(kProtectedPrefix);
}

std::size_t protectedSize(std::size_t clearBytes) {
    const std::size_t padded = (clearBytes / kPadBlock + 1) * kPadBlock;
    const std::size_t sealed = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + padded;
    return kProtectedPrefix.size() + (sealed + 2) / 3 * 4;
}

std::filesystem::path defaultKeyFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path folder;
    if (config && config[0] == '/') {
        folder = config;
    } else if (const char* home = std::getenv("HOME"); home && home[0]) {
        folder = std::filesystem::path(home) / ".config";
    } else {
        return {};
    }
    return folder / "norvane" / "secret.key";
}

SecretBox::SecretBox() : key_(nullptr) {}

SecretBox::~SecretBox() {
    if (key_) sodium_free(key_);
}

SecretBox::SecretBox(SecretBox&& other) noexcept : key_(other.key_) {
    other.key_ = nullptr;
}

Result<SecretBox> SecretBox::open(const std::filesystem::path& keyFile, MissingKey missing) {
    if (sodium_init() < 0) return Status::error("The protection library cannot be started.");
    if (keyFile.empty())
        return Status::error("There is no folder for the user's key file (HOME is not set).");
    struct stat info {};
    if (::lstat(keyFile.c_str(), &info) != 0) {
        if (errno != ENOENT)
            return keyError(keyFile, std::string("cannot be read: ") + std::strerror(errno));
        if (missing == MissingKey::Refuse)
            return Status::notFound("The key file " + keyFile.string() + " does not exist.");
        NORVANE_RETURN_IF_ERROR(createKeyFile(keyFile));
        if (::lstat(keyFile.c_str(), &info) != 0)
            return keyError(keyFile, std::string("cannot be read: ") + std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) return keyError(keyFile, "is not a plain file.");
    if (info.st_uid != ::geteuid()) return keyError(keyFile, "belongs to another user.");
    if ((info.st_mode & 077) != 0)
        return keyError(keyFile,
                        "may be read or changed by other users; make it readable by you alone "
                        "(chmod 600).");
    const int fd = ::open(keyFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return keyError(keyFile, std::string("cannot be read: ") + std::strerror(errno));
    char text[128];
    const ssize_t got = ::read(fd, text, sizeof text);
    ::close(fd);
    std::vector<unsigned char> key;
    std::string_view line(text, got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    const bool read = fromBase64(line, key) && key.size() == crypto_secretbox_KEYBYTES;
    sodium_memzero(text, sizeof text);
    if (!read) {
        sodium_memzero(key.data(), key.size());
        return keyError(keyFile, "does not hold a key.");
    }
    SecretBox box;
    box.key_ = static_cast<unsigned char*>(sodium_malloc(crypto_secretbox_KEYBYTES));
    if (!box.key_) return Status::error("No memory for the protection key.");
    std::memcpy(box.key_, key.data(), crypto_secretbox_KEYBYTES);
    sodium_memzero(key.data(), key.size());
    return box;
}

std::string SecretBox::protect(std::string_view clear) const {
    if (clear.empty()) return {};
    const std::size_t room = (clear.size() / kPadBlock + 1) * kPadBlock;
    std::vector<unsigned char> message(room, 0);
    std::memcpy(message.data(), clear.data(), clear.size());
    std::size_t padded = 0;
    sodium_pad(&padded, message.data(), clear.size(), kPadBlock, message.size());
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                      padded);
    unsigned char* nonce = sealed.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, message.data(), padded, nonce, key_);
    sodium_memzero(message.data(), message.size());
    return std::string(kProtectedPrefix) + toBase64(sealed.data(), sealed.size());
}

Result<std::string> SecretBox::unprotect(std::string_view stored) const {
    if (!isProtected(stored)) return std::string(stored);
    std::vector<unsigned char> sealed;
    const Status damaged = Status::invalid(
        "A stored password cannot be read with your key: it was saved by another user or is "
        "damaged.");
    if (!fromBase64(stored.substr(kProtectedPrefix.size()), sealed) ||
        sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + kPadBlock)
        return damaged;
    const std::size_t size = sealed.size() - crypto_secretbox_NONCEBYTES;
    std::vector<unsigned char> message(size - crypto_secretbox_MACBYTES);
    if (crypto_secretbox_open_easy(message.data(), sealed.data() + crypto_secretbox_NONCEBYTES,
                                   size, sealed.data(), key_) != 0)
        return damaged;
    std::size_t length = 0;
    if (sodium_unpad(&length, message.data(), message.size(), kPadBlock) != 0) return damaged;
    std::string clear(reinterpret_cast<const char*>(message.data()), length);
    sodium_memzero(message.data(), message.size());
    return clear;
}

}  // namespace norvane::platform
