// SHA-256 of byte strings and files, for the record of what was published and for SSH host-key
// fingerprints.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class TSha256 {
public:
    TSha256();
    void Update(const void *Data, std::size_t Size);
    // The digest of everything given; the object is spent afterwards.
    std::array<std::uint8_t, 32> Final();

private:
    void Block(const std::uint8_t *Data);
    std::array<std::uint32_t, 8> FState;
    std::array<std::uint8_t, 64> FBuffer{};
    std::size_t FBuffered = 0;
    std::uint64_t FLength = 0;
};

// Lower-case hexadecimal digits of Digest.
std::string HexText(const std::array<std::uint8_t, 32> &Digest);

// Base64 of Bytes with the '=' padding, as a known_hosts file holds keys.
std::string Base64(const std::uint8_t *Bytes, std::size_t Size);
// Base64 of Bytes without the trailing '=' padding, as OpenSSH prints fingerprints.
std::string UnpaddedBase64(const std::uint8_t *Bytes, std::size_t Size);

// The hex SHA-256 of the file's bytes, and its size. Raises std::system_error naming the file when
// it cannot be read.
std::string FileSha256(const std::string &Path, std::uint64_t &Size);
