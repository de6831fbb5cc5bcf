/*
 * Computes SHA-256 digests over byte streams and files, and renders byte strings as lowercase hex
 * or Base64 text. TSha256 gathers input into 64-byte blocks that Block folds into the eight-word
 * FState, and Final pads the message and reads the digest out of that state. FileSha256 streams a
 * file through one TSha256 and returns HexText of the result, reporting the byte count through its
 * Size argument.
 */
#include "uSha256.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace {

// One constant per round of Block, indexed by the round number 0 to 63.
constexpr std::uint32_t RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// N must lie in 1..31, because a shift by 32 is undefined for a 32-bit value. Every call here
// passes a fixed count in that range.
constexpr std::uint32_t Rotr(std::uint32_t X, int N) {
    return (X >> N) | (X << (32 - N));
}

} // namespace

TSha256::TSha256()
    : FState{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {
}

void TSha256::Block(const std::uint8_t *Data) {
    std::uint32_t W[64];
    // Reads the 64-byte block as sixteen big-endian words.
    for (int I = 0; I < 16; ++I)
        W[I] = std::uint32_t(Data[4 * I]) << 24 | std::uint32_t(Data[4 * I + 1]) << 16 |
               std::uint32_t(Data[4 * I + 2]) << 8 | std::uint32_t(Data[4 * I + 3]);
    for (int I = 16; I < 64; ++I) {
        const std::uint32_t S0 = Rotr(W[I - 15], 7) ^ Rotr(W[I - 15], 18) ^ (W[I - 15] >> 3);
        const std::uint32_t S1 = Rotr(W[I - 2], 17) ^ Rotr(W[I - 2], 19) ^ (W[I - 2] >> 10);
        W[I] = W[I - 16] + S0 + W[I - 7] + S1;
    }
    // Works on copies of the state, then adds them back into FState at the end, so FState changes
    // only after all 64 rounds.
    std::uint32_t A = FState[0], B = FState[1], C = FState[2], D = FState[3], E = FState[4], F = FState[5],
                  G = FState[6], H = FState[7];
    for (int I = 0; I < 64; ++I) {
        const std::uint32_t T1 =
            H + (Rotr(E, 6) ^ Rotr(E, 11) ^ Rotr(E, 25)) + ((E & F) ^ (~E & G)) + RoundConstants[I] + W[I];
        const std::uint32_t T2 = (Rotr(A, 2) ^ Rotr(A, 13) ^ Rotr(A, 22)) + ((A & B) ^ (A & C) ^ (B & C));
        H = G;
        G = F;
        F = E;
        E = D + T1;
        D = C;
        C = B;
        B = A;
        A = T1 + T2;
    }
    FState[0] += A;
    FState[1] += B;
    FState[2] += C;
    FState[3] += D;
    FState[4] += E;
    FState[5] += F;
    FState[6] += G;
    FState[7] += H;
}

void TSha256::Update(const void *Data, std::size_t Size) {
    const auto *Bytes = static_cast<const std::uint8_t *>(Data);
    FLength += Size;
    while (Size > 0) {
        // When nothing is buffered, whole blocks are hashed straight from the input without a
        // copy. For example, with 10 bytes buffered and 100 arriving, 54 bytes complete the buffer
        // and the remaining 46 stay buffered.
        if (FBuffered == 0 && Size >= 64) {
            Block(Bytes);
            Bytes += 64;
            Size -= 64;
            continue;
        }
        const std::size_t Take = std::min(Size, 64 - FBuffered);
        std::memcpy(FBuffer.data() + FBuffered, Bytes, Take);
        FBuffered += Take;
        Bytes += Take;
        Size -= Take;
        if (FBuffered == 64) {
            Block(FBuffer.data());
            FBuffered = 0;
        }
    }
}

std::array<std::uint8_t, 32> TSha256::Final() {
    // Bits is taken before padding, because the Update calls below also add to FLength. For 3
    // bytes, Bits is 24.
    const std::uint64_t Bits = FLength * 8;
    const std::uint8_t Pad = 0x80;
    Update(&Pad, 1);
    const std::uint8_t Zero = 0;
    // Pads to 56 bytes within the block so the 8-byte length ends it exactly. If the 0x80 byte
    // leaves 57 to 64 bytes buffered, the zeros run through a full block and on to 56 in the next.
    while (FBuffered != 56)
        Update(&Zero, 1);
    std::uint8_t Length[8];
    for (int I = 0; I < 8; ++I)
        Length[I] = static_cast<std::uint8_t>(Bits >> (56 - 8 * I));
    Update(Length, 8);
    std::array<std::uint8_t, 32> Digest;
    for (int I = 0; I < 8; ++I)
        for (int J = 0; J < 4; ++J)
            Digest[4 * I + J] = static_cast<std::uint8_t>(FState[I] >> (24 - 8 * J));
    return Digest;
}

// High nibble first, giving 64 characters for a 32-byte digest.
std::string HexText(const std::array<std::uint8_t, 32> &Digest) {
    static const char Digits[] = "0123456789abcdef";
    std::string Text;
    for (std::uint8_t B : Digest) {
        Text += Digits[B >> 4];
        Text += Digits[B & 15];
    }
    return Text;
}

std::string UnpaddedBase64(const std::uint8_t *Bytes, std::size_t Size) {
    static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string Text;
    for (std::size_t I = 0; I < Size; I += 3) {
        const std::uint32_t Group = std::uint32_t(Bytes[I]) << 16 |
                                    (I + 1 < Size ? std::uint32_t(Bytes[I + 1]) << 8 : 0) |
                                    (I + 2 < Size ? std::uint32_t(Bytes[I + 2]) : 0);
        // A final group of 1 byte gives 2 characters and 2 bytes give 3, since Size - I + 1 is
        // then 2 or 3.
        const std::size_t Chars = std::min<std::size_t>(4, Size - I + 1);
        for (std::size_t C = 0; C < Chars; ++C)
            Text += Alphabet[(Group >> (18 - 6 * C)) & 63];
    }
    return Text;
}

std::string Base64(const std::uint8_t *Bytes, std::size_t Size) {
    std::string Text = UnpaddedBase64(Bytes, Size);
    // Pads with '=' up to a multiple of 4 characters, so 5 bytes give 7 characters plus one '='.
    Text.append((4 - Text.size() % 4) % 4, '=');
    return Text;
}

std::string FileSha256(const std::string &Path, std::uint64_t &Size) {
    std::FILE *File = std::fopen(std::filesystem::u8path(Path).c_str(), "rb");
    if (File == nullptr) throw std::system_error(errno, std::generic_category(), Path);
    TSha256 Hash;
    std::vector<char> Buffer(1 << 16);
    Size = 0;
    for (;;) {
        const std::size_t Got = std::fread(Buffer.data(), 1, Buffer.size(), File);
        Hash.Update(Buffer.data(), Got);
        Size += Got;
        // A short read means end of file or an error, which ferror tells apart below.
        if (Got < Buffer.size()) break;
    }
    const bool Failed = std::ferror(File) != 0;
    // errno is saved before fclose, which may change it. EIO stands in when a read error left
    // errno at 0.
    const int Error = errno;
    std::fclose(File);
    if (Failed) throw std::system_error(Error ? Error : EIO, std::generic_category(), Path);
    return HexText(Hash.Final());
}
