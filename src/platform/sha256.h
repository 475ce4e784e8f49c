#pragma once
// SHA-256 through OpenSSL's libcrypto, which uses the processor's SHA extensions where it has
// them. The digests are shown as 64 lower-case hexadecimal digits, as sha256sum prints them.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace norvane::platform {

class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void update(const void* data, std::size_t size);
    void update(std::string_view text) { update(text.data(), text.size()); }
    // The digest of everything given so far, in hexadecimal; the object is done afterwards.
    std::string hexDigest();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

std::string sha256Hex(std::string_view bytes);

struct FileDigest {
    std::uint64_t size = 0;
    std::string sha256;
};
// Reads the file in large blocks and returns its size and digest; fails naming the file.
Result<FileDigest> sha256File(const std::filesystem::path& file);

}  // namespace norvane::platform
