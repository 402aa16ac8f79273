#!/usr/bin/env python3
"""Makes a key pair for the save file's block cipher and prints it as C++ hex constants.

The modulus is the product of two random primes of 512 and 511 bits whose product has exactly
1023 bits (a bit length that is not a multiple of 8, so every plain block of 127 bytes is
smaller than the modulus). e = 65537; d = e^-1 mod lcm(p - 1, q - 1).

The pair in src/app/save_cipher.cpp was made once with this script; a new pair makes every
existing save file unreadable, so keep it.
"""
import math
import secrets


def is_probable_prime(n, rounds=64):
    if n < 2:
        return False
    for small in (2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37):
        if n % small == 0:
            return n == small
    d, s = n - 1, 0
    while d % 2 == 0:
        d //= 2
        s += 1
    for _ in range(rounds):
        a = secrets.randbelow(n - 3) + 2
        x = pow(a, d, n)
        if x in (1, n - 1):
            continue
        for _ in range(s - 1):
            x = pow(x, 2, n)
            if x == n - 1:
                break
        else:
            return False
    return True


def random_prime(bits):
    while True:
        candidate = secrets.randbits(bits) | (1 << (bits - 1)) | (1 << (bits - 2)) | 1
        if is_probable_prime(candidate):
            return candidate


def main():
    e = 65537
    while True:
        p = random_prime(512)
        q = random_prime(511)
        n = p * q
        lam = (p - 1) * (q - 1) // math.gcd(p - 1, q - 1)
        if n.bit_length() == 1023 and math.gcd(e, lam) == 1 and p != q:
            break
    d = pow(e, -1, lam)
    assert pow(pow(12345678901234567890, e, n), d, n) == 12345678901234567890
    for name, value in (("n", n), ("e", e), ("d", d)):
        print(f'{name} = "0x{value:x}"')


if __name__ == "__main__":
    main()
