#pragma once

#include <cstddef>
#include <cstdint>

// Rijndael block cipher with 16, 24 or 32-byte keys and blocks (with 16-byte blocks it is AES) in
// ECB, CBC or CFB mode. Misuse raises std::runtime_error with a fixed text: "Empty key",
// "Incorrect key length", "Incorrect block length", "Object not Initialized",
// "Data not multiple of Block Size".
class CRijndael {
public:
    enum { ECB = 0, CBC = 1, CFB = 2 };
    static constexpr int MAX_ROUNDS = 14;
    static constexpr int MAX_KC = 8;
    static constexpr int MAX_BC = 8;

    CRijndael() = default;
    virtual ~CRijndael() = default;

    // key: keyLength bytes; chain: blockLength bytes (null means zeros). Lengths are 16, 24 or 32.
    void MakeKey(const char* key, const char* chain, int keyLength = 16, int blockLength = 16);

    void EncryptBlock(const char* in, char* out);
    void DecryptBlock(const char* in, char* out);
    void DefEncryptBlock(const char* in, char* out);
    void DefDecryptBlock(const char* in, char* out);

    // n bytes, a non-zero multiple of the block length; mode ECB, CBC or CFB (others: ECB). The
    // working chain carries over between calls on the same object.
    void Encrypt(const char* in, char* out, size_t n, int mode = ECB);
    void Decrypt(const char* in, char* out, size_t n, int mode = ECB);

    // buffer ^= other over one block.
    void Xor(char* buffer, const char* other) const;

    void ResetChain();
    int GetKeyLength() const { return keyLength_; }
    int GetBlockSize() const { return blockLength_; }
    int GetRounds() const { return rounds_; }

private:
    template <int Nb>
    void encryptRounds(const std::uint8_t* in, std::uint8_t* out) const;
    template <int Nb>
    void decryptRounds(const std::uint8_t* in, std::uint8_t* out) const;
    void checkData(size_t n) const;

    bool initialised_ = false;
    int keyLength_ = 0;
    int blockLength_ = 0;
    int rounds_ = 0;
    // Round keys as bytes, round r at [r * blockLength_]; decryption keys in reverse round order.
    std::uint8_t encryptKey_[(MAX_ROUNDS + 1) * MAX_BC * 4] = {};
    std::uint8_t decryptKey_[(MAX_ROUNDS + 1) * MAX_BC * 4] = {};
    char chain0_[MAX_BC * 4] = {};
    char chain_[MAX_BC * 4] = {};
};
