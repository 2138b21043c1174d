#pragma once

// Shared by the fuzz targets: reading choices out of the fuzzer's bytes, and
// a check that stops the run with a message when a property breaks.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tonevault::fuzz {

// Reports a broken property and aborts, so libFuzzer keeps the input and the
// corpus replay fails.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void check(bool ok, const char* what) {
    if (!ok)
        fail(what);
}

// Takes numbers and texts from the front of the fuzzer's bytes; past their
// end every number is the low end of its range and every text empty.
class ByteSource {
  public:
    ByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

    // A number from lo to hi inclusive.
    std::int32_t between(std::int32_t lo, std::int32_t hi) {
        const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(hi) - lo) + 1u;
        std::uint32_t raw = 0;
        for (std::uint32_t room = span - 1; room > 0; room >>= 8)
            raw = (raw << 8) | byte();
        return static_cast<std::int32_t>(lo + static_cast<std::int64_t>(span ? raw % span : raw));
    }

    // Up to `max` bytes, none of them in `banned`.
    std::string text(std::size_t max, std::string_view banned = {}) {
        std::string s(static_cast<std::size_t>(between(0, static_cast<std::int32_t>(max))), ' ');
        for (char& c : s) {
            c = static_cast<char>(byte());
            if (banned.find(c) != std::string_view::npos)
                c = ' ';
        }
        return s;
    }

    bool empty() const { return at_ >= size_; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

} // namespace tonevault::fuzz
