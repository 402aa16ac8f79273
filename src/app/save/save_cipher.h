// The block cipher of the save file: each plain block of P bytes, read as a little-endian
// number m, is stored as m^e mod n in C bytes; a last byte tells how much of the last block is
// real. It keeps the statistics from being edited by hand; it guards nothing secret.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>
#include <string>

namespace save_cipher {

using Number = boost::multiprecision::uint1024_t;

struct Key {
  Number modulus;   // n
  Number exponent;  // e to encipher, d to decipher
};

// The game's pair.
Key EncipherKey();
Key DecipherKey();

// Plain block size P = floor(bits / 8) and cipher block size C = ceil(bits / 8).
int PlainBlockBytes(const Number& modulus);
int CipherBlockBytes(const Number& modulus);

std::string Encipher(const std::string& plain, const Key& key);
// Empty when the bytes cannot be a cipher text of this key's block size.
std::string Decipher(const std::string& cipher, const Key& key);

}  // namespace save_cipher
