#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tonevault {

// A length byte followed by N single-byte characters, of which only the first
// `length` count. The bytes behind the length are kept as they are: the bank
// file carries them, so nothing here may touch them.
template <std::size_t N> struct ShortString {
    static_assert(N <= 255, "the length must fit its byte");
    static constexpr std::size_t capacity = N;

    // No default member values: the record stays a trivial type that is
    // zeroed with {} and copied as plain bytes.
    std::uint8_t length;
    std::array<char, N> chars;

    // A length byte above N (possible in a bank file, which is not checked)
    // is read as N so nothing is ever read past the field.
    std::size_t size() const { return std::min<std::size_t>(length, N); }
    std::string_view text() const { return {chars.data(), size()}; }
    bool empty() const { return size() == 0; }

    // Writes the text cut to N characters; the characters behind it keep their
    // old contents.
    void assign(std::string_view s) {
        const std::size_t n = std::min(s.size(), N);
        std::copy_n(s.data(), n, chars.data());
        length = static_cast<std::uint8_t>(n);
    }
};

static_assert(sizeof(ShortString<40>) == 41);
static_assert(sizeof(ShortString<80>) == 81);

} // namespace tonevault
