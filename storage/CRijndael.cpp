/*
 * Implements the cipher byte by byte with lookup tables computed at first use. MakeKey() checks
 * the lengths, expands the key into round keys for both directions and sets the chain; until it
 * has succeeded, the block and data calls throw. Encrypt() and Decrypt() walk the data block by
 * block, combine each block with chain_ as the mode asks, and reach the round functions through
 * EncryptBlock() and DecryptBlock(). The object carries chain_ from one call to the next, so after
 * encrypting in CBC or CFB it needs ResetChain() before it decrypts the same data.
 */
#include "storage/CRijndael.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace {
// Doubles a in the cipher's byte field: a bit shifted out at the top is folded back with 0x1B, so
// 0x80 becomes 0x1B while 0x40 becomes 0x80.
std::uint8_t xtime(std::uint8_t a) {
    return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
}

// Shift-and-add multiplication with XOR as the addition: for gmul(3, 3), p becomes 3, a doubles to
// 6, and 3 ^ 6 gives 5.
std::uint8_t gmul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t p = 0;
    while (b) {
        if (b & 1)
            p ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return p;
}

// The S-box and its inverse, built from the field inverse and the affine map that define them.
struct Tables {
    std::array<std::uint8_t, 256> sbox{};
    std::array<std::uint8_t, 256> inv{};
    // Products by the MixColumns coefficients 2, 3, 9, 11, 13, 14.
    std::array<std::array<std::uint8_t, 256>, 6> mul{};
    Tables() {
        // The order fixes the index of each table in mul, and mixColumns() picks them by that
        // index, so both must change together.
        const std::uint8_t coefficients[6] = {2, 3, 9, 11, 13, 14};
        for (int c = 0; c < 6; ++c)
            for (int x = 0; x < 256; ++x)
                mul[c][x] = gmul(static_cast<std::uint8_t>(x), coefficients[c]);
        for (int x = 0; x < 256; ++x) {
            // Zero has no inverse and keeps 0, which the steps below turn into 0x63.
            std::uint8_t inverse = 0;
            if (x != 0) {
                for (int y = 1; y < 256; ++y) {
                    if (gmul(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) == 1) {
                        inverse = static_cast<std::uint8_t>(y);
                        break;
                    }
                }
            }
            // XORs the inverse with its four left rotations, then with 0x63: for x = 1 that is 1 ^
            // 2 ^ 4 ^ 8 ^ 16 = 0x1F, giving 0x7C. No two x share a result, so the inverse table is
            // filled completely.
            std::uint8_t s = inverse;
            std::uint8_t r = inverse;
            for (int i = 0; i < 4; ++i) {
                r = static_cast<std::uint8_t>((r << 1) | (r >> 7));
                s ^= r;
            }
            s ^= 0x63;
            sbox[x] = s;
            inv[s] = static_cast<std::uint8_t>(x);
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

// Row shift offsets by block length in words (4, 6, 8).
constexpr int shiftOf(int nb, int row) {
    if (row == 0)
        return 0;
    if (nb == 8)
        return row == 1 ? 1 : (row == 2 ? 3 : 4);
    return row;
}

// State layout: byte (row r, column c) at [4 * c + r], as the input block is read.
template <int Nb>
void shiftRows(std::uint8_t* s, bool inverse) {
    // Rows move through a copy because in-place writes would overwrite bytes still to be read.
    // With Nb = 4, row 1 of column 3 comes from column 0 going forward; going back, column 0 takes
    // from column 3, and adding Nb keeps the index from going negative.
    std::uint8_t t[4 * Nb];
    for (int c = 0; c < Nb; ++c) {
        for (int r = 0; r < 4; ++r) {
            int from = inverse ? (c - shiftOf(Nb, r) + Nb) % Nb : (c + shiftOf(Nb, r)) % Nb;
            t[4 * c + r] = s[4 * from + r];
        }
    }
    std::memcpy(s, t, sizeof t);
}

template <int Nb>
void mixColumns(std::uint8_t* s, bool inverse) {
    const auto& m = tables().mul;
    const auto &m2 = m[0], &m3 = m[1], &m9 = m[2], &m11 = m[3], &m13 = m[4], &m14 = m[5];
    for (int c = 0; c < Nb; ++c) {
        std::uint8_t* a = s + 4 * c;
        // All four outputs depend on all four inputs, so the old column is saved first.
        std::uint8_t a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
        if (!inverse) {
            a[0] = static_cast<std::uint8_t>(m2[a0] ^ m3[a1] ^ a2 ^ a3);
            a[1] = static_cast<std::uint8_t>(a0 ^ m2[a1] ^ m3[a2] ^ a3);
            a[2] = static_cast<std::uint8_t>(a0 ^ a1 ^ m2[a2] ^ m3[a3]);
            a[3] = static_cast<std::uint8_t>(m3[a0] ^ a1 ^ a2 ^ m2[a3]);
        } else {
            a[0] = static_cast<std::uint8_t>(m14[a0] ^ m11[a1] ^ m13[a2] ^ m9[a3]);
            a[1] = static_cast<std::uint8_t>(m9[a0] ^ m14[a1] ^ m11[a2] ^ m13[a3]);
            a[2] = static_cast<std::uint8_t>(m13[a0] ^ m9[a1] ^ m14[a2] ^ m11[a3]);
            a[3] = static_cast<std::uint8_t>(m11[a0] ^ m13[a1] ^ m9[a2] ^ m14[a3]);
        }
    }
}
}  // namespace

void CRijndael::MakeKey(const char* key, const char* chain, int keyLength, int blockLength) {
    if (key == nullptr)
        throw std::runtime_error("Empty key");
    if (keyLength != 16 && keyLength != 24 && keyLength != 32)
        throw std::runtime_error("Incorrect key length");
    if (blockLength != 16 && blockLength != 24 && blockLength != 32)
        throw std::runtime_error("Incorrect block length");
    const Tables& t = tables();
    keyLength_ = keyLength;
    blockLength_ = blockLength;
    const int nk = keyLength / 4;
    const int nb = blockLength / 4;
    // The larger of key and block decides: 16 bytes for both give 10 rounds, and 32 bytes for
    // either gives 14, the maximum the key arrays are sized for.
    rounds_ = 6 + (nk > nb ? nk : nb);
    std::memset(chain0_, 0, sizeof chain0_);
    if (chain != nullptr)
        std::memcpy(chain0_, chain, static_cast<size_t>(blockLength));
    std::memcpy(chain_, chain0_, sizeof chain_);

    // Key expansion over 4-byte words w[i], kept as bytes.
    const int words = nb * (rounds_ + 1);
    std::uint8_t w[(MAX_ROUNDS + 1) * MAX_BC * 4];
    std::memcpy(w, key, static_cast<size_t>(keyLength));
    std::uint8_t rcon = 1;
    for (int i = nk; i < words; ++i) {
        std::uint8_t temp[4];
        std::memcpy(temp, w + 4 * (i - 1), 4);
        // Every nk-th word is rotated by one byte, substituted and mixed with rcon, which doubles
        // each time; first holds the byte that temp[0] loses.
        if (i % nk == 0) {
            std::uint8_t first = temp[0];
            temp[0] = static_cast<std::uint8_t>(t.sbox[temp[1]] ^ rcon);
            temp[1] = t.sbox[temp[2]];
            temp[2] = t.sbox[temp[3]];
            temp[3] = t.sbox[first];
            rcon = xtime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            // Only 32-byte keys get here: the word halfway between two rotated ones is substituted
            // too.
            for (auto& b : temp)
                b = t.sbox[b];
        }
        for (int j = 0; j < 4; ++j)
            w[4 * i + j] = static_cast<std::uint8_t>(w[4 * (i - nk) + j] ^ temp[j]);
    }
    std::memcpy(encryptKey_, w, static_cast<size_t>(words * 4));
    // Stored in reverse so that decryptRounds() can count upward: with 10 rounds, slot 0 holds
    // round key 10 and slot 10 holds the first blockLength bytes of the schedule.
    for (int r = 0; r <= rounds_; ++r)
        std::memcpy(decryptKey_ + r * blockLength, w + (rounds_ - r) * blockLength,
                    static_cast<size_t>(blockLength));
    initialised_ = true;
}

template <int Nb>
void CRijndael::encryptRounds(const std::uint8_t* in, std::uint8_t* out) const {
    const auto& sbox = tables().sbox;
    std::uint8_t s[4 * Nb];
    for (int i = 0; i < 4 * Nb; ++i)
        s[i] = in[i] ^ encryptKey_[i];
    for (int round = 1; round <= rounds_; ++round) {
        for (auto& b : s)
            b = sbox[b];
        shiftRows<Nb>(s, false);
        // The last round has no column mixing, which is why decryptRounds() starts by undoing a
        // round without it.
        if (round != rounds_)
            mixColumns<Nb>(s, false);
        const std::uint8_t* k = encryptKey_ + round * 4 * Nb;
        for (int i = 0; i < 4 * Nb; ++i)
            s[i] ^= k[i];
    }
    std::memcpy(out, s, sizeof s);
}

template <int Nb>
void CRijndael::decryptRounds(const std::uint8_t* in, std::uint8_t* out) const {
    const auto& inv = tables().inv;
    std::uint8_t s[4 * Nb];
    for (int i = 0; i < 4 * Nb; ++i)
        s[i] = in[i] ^ decryptKey_[i];
    for (int round = 1; round <= rounds_; ++round) {
        shiftRows<Nb>(s, true);
        for (auto& b : s)
            b = inv[b];
        // The key goes on before the inverse mixing, the exact reverse of encryption, so the round
        // keys can be used unmodified.
        const std::uint8_t* k = decryptKey_ + round * 4 * Nb;
        for (int i = 0; i < 4 * Nb; ++i)
            s[i] ^= k[i];
        if (round != rounds_)
            mixColumns<Nb>(s, true);
    }
    std::memcpy(out, s, sizeof s);
}

void CRijndael::DefEncryptBlock(const char* in, char* out) {
    if (!initialised_)
        throw std::runtime_error("Object not Initialized");
    auto* i = reinterpret_cast<const std::uint8_t*>(in);
    auto* o = reinterpret_cast<std::uint8_t*>(out);
    switch (blockLength_) {
        case 16:
            encryptRounds<4>(i, o);
            break;
        case 24:
            encryptRounds<6>(i, o);
            break;
        // MakeKey() admits only 16, 24 and 32, so this is the 32-byte block.
        default:
            encryptRounds<8>(i, o);
            break;
    }
}

void CRijndael::DefDecryptBlock(const char* in, char* out) {
    if (!initialised_)
        throw std::runtime_error("Object not Initialized");
    auto* i = reinterpret_cast<const std::uint8_t*>(in);
    auto* o = reinterpret_cast<std::uint8_t*>(out);
    switch (blockLength_) {
        case 16:
            decryptRounds<4>(i, o);
            break;
        case 24:
            decryptRounds<6>(i, o);
            break;
        default:
            decryptRounds<8>(i, o);
            break;
    }
}

// The rounds are compiled per block length, so the 16-byte case is already the fast one.
void CRijndael::EncryptBlock(const char* in, char* out) {
    DefEncryptBlock(in, out);
}

void CRijndael::DecryptBlock(const char* in, char* out) {
    DefDecryptBlock(in, out);
}

void CRijndael::checkData(size_t n) const {
    if (!initialised_)
        throw std::runtime_error("Object not Initialized");
    if (n == 0 || n % static_cast<size_t>(blockLength_) != 0)
        throw std::runtime_error("Data not multiple of Block Size");
}

void CRijndael::Xor(char* buffer, const char* other) const {
    if (!initialised_)
        throw std::runtime_error("Object not Initialized");
    for (int i = 0; i < blockLength_; ++i)
        buffer[i] = static_cast<char>(buffer[i] ^ other[i]);
}

void CRijndael::ResetChain() {
    std::memcpy(chain_, chain0_, sizeof chain_);
}

void CRijndael::Encrypt(const char* in, char* out, size_t n, int mode) {
    checkData(n);
    const size_t bl = static_cast<size_t>(blockLength_);
    char block[MAX_BC * 4];
    for (size_t off = 0; off < n; off += bl) {
        const char* src = in + off;
        char* dst = out + off;
        if (mode == CBC) {
            // chain_ doubles as the work buffer: it takes in the plaintext, is encrypted into dst,
            // and then becomes that ciphertext block for the next pass.
            Xor(chain_, src);
            EncryptBlock(chain_, dst);
            std::memcpy(chain_, dst, bl);
        } else if (mode == CFB) {
            EncryptBlock(chain_, block);
            Xor(block, src);
            std::memcpy(dst, block, bl);
            std::memcpy(chain_, dst, bl);
        } else {
            EncryptBlock(src, dst);
        }
    }
}

void CRijndael::Decrypt(const char* in, char* out, size_t n, int mode) {
    checkData(n);
    const size_t bl = static_cast<size_t>(blockLength_);
    char block[MAX_BC * 4];
    for (size_t off = 0; off < n; off += bl) {
        const char* src = in + off;
        char* dst = out + off;
        if (mode == CBC) {
            // in and out may be the same buffer: keep the ciphertext block before it is overwritten.
            char cipher[MAX_BC * 4];
            std::memcpy(cipher, src, bl);
            DecryptBlock(cipher, block);
            Xor(block, chain_);
            std::memcpy(dst, block, bl);
            std::memcpy(chain_, cipher, bl);
        } else if (mode == CFB) {
            char cipher[MAX_BC * 4];
            std::memcpy(cipher, src, bl);
            // CFB runs the cipher forwards in both directions: encrypting the chain yields the
            // same bytes that were XORed in, and XORing them again restores the text.
            EncryptBlock(chain_, block);
            Xor(block, cipher);
            std::memcpy(dst, block, bl);
            std::memcpy(chain_, cipher, bl);
        } else {
            DecryptBlock(src, dst);
        }
    }
}
