#include "app/save/save_cipher.h"

namespace save_cipher {
namespace {

using boost::multiprecision::cpp_int;

// A 1023-bit modulus (so a 127-byte plain block is always below it), e = 65537 and its
// inverse d modulo lcm(p - 1, q - 1). Made once with tools/make_save_key.py. They are part of
// the save format: other values would make every existing save unreadable.
const char* const kModulus =
    "0x6eb2c363d2627aa3a68ed997960e04cb74ef7cc94dcce20dfcbee3a1a0556098ef1156adaf95b41d412398c7ef5e"
    "dc5408bef055e7ac27e42b595add4458a8670bb5ec64f21828c6d392d189b712744091e92af81e2fb9932f5a6b83cd"
    "87f9455a5de59b9770935ca9740dbe3013ff8ad326fd433e4aefc4570688d6f68f8609";
const char* const kEncipherExponent = "0x10001";
const char* const kDecipherExponent =
    "0x2a9381f826466f41fb414d2a72f1e0613a9014103ee6b2f94b41463ef7726f0d5341f9732329f2951fe527919a9d"
    "0324251aff48232b814a4e6bf7394c5cc7241250e69f37b4d788058c50f216bfdf54b466d73a7fed4182669bdd51ef"
    "6428bcf3a27ec2d8cb376a2d761f6b938e97616a2742acff339744e76284a7dc8ce743";

int BitLength(const Number& value) {
  return value == 0 ? 0 : static_cast<int>(boost::multiprecision::msb(value)) + 1;
}

cpp_int ReadLittleEndian(const std::string& bytes, size_t from, size_t count) {
  cpp_int value = 0;
  for (size_t j = count; j-- > 0;) {
    const size_t at = from + j;
    const unsigned byte = at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u;
    value = (value << 8) | byte;
  }
  return value;
}

void AppendLittleEndian(cpp_int value, size_t count, std::string& out) {
  for (size_t j = 0; j < count; ++j) {
    out.push_back(static_cast<char>(static_cast<unsigned>(value & 0xFF)));
    value >>= 8;
  }
}

// The block transform: powm on unbounded integers, since the square of a 1024-bit number
// does not fit the fixed width.
cpp_int Transform(const cpp_int& value, const Key& key) {
  return boost::multiprecision::powm(value, cpp_int(key.exponent), cpp_int(key.modulus));
}

}  // namespace

Key EncipherKey() { return {Number(kModulus), Number(kEncipherExponent)}; }
Key DecipherKey() { return {Number(kModulus), Number(kDecipherExponent)}; }

int PlainBlockBytes(const Number& modulus) { return BitLength(modulus) / 8; }
int CipherBlockBytes(const Number& modulus) { return (BitLength(modulus) + 7) / 8; }

std::string Encipher(const std::string& plain, const Key& key) {
  const size_t p = static_cast<size_t>(PlainBlockBytes(key.modulus));
  const size_t c = static_cast<size_t>(CipherBlockBytes(key.modulus));
  if (p == 0) return {};
  const size_t blocks = (plain.size() + p - 1) / p;
  const size_t padded = blocks * p;
  std::string out;
  out.reserve(blocks * c + 1);
  for (size_t k = 0; k < blocks; ++k) {
    AppendLittleEndian(Transform(ReadLittleEndian(plain, k * p, p), key), c, out);
  }
  out.push_back(static_cast<char>((plain.size() + p - padded) % 256));
  return out;
}

std::string Decipher(const std::string& cipher, const Key& key) {
  const size_t p = static_cast<size_t>(PlainBlockBytes(key.modulus));
  const size_t c = static_cast<size_t>(CipherBlockBytes(key.modulus));
  if (p == 0 || cipher.empty() || (cipher.size() - 1) % c != 0) return {};
  const size_t blocks = (cipher.size() - 1) / c;
  const size_t last = static_cast<unsigned char>(cipher.back());
  // A count the cipher could not have written: the file is damaged.
  if (blocks == 0 || last == 0 || last > p) return {};
  std::string out;
  out.reserve(blocks * p);
  for (size_t k = 0; k < blocks; ++k) {
    const cpp_int plain = Transform(ReadLittleEndian(cipher, k * c, c), key);
    // Every block the cipher writes holds P bytes, and the last one zeros after its count. A
    // damaged block deciphers to a number of the modulus' full width (127 times in 128) and to
    // non-zero padding: garbage that would otherwise be read as counts.
    if ((plain >> (p * 8)) != 0) return {};
    AppendLittleEndian(plain, p, out);
  }
  if (out.find_first_not_of('\0', out.size() - (p - last)) != std::string::npos) return {};
  out.resize(out.size() - (p - last));
  return out;
}

}  // namespace save_cipher
