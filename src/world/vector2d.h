// The world's 2-D vector: screen (x, y), or planet (t, r) where t is an angle in degrees.
#pragma once

#include <cmath>
#include <stdexcept>
#include <string>

// A logic error by its base class, so a handler for std::runtime_error, which covers the
// range_error from operator/, does not catch it.
class zero_vector_error : public std::domain_error {
 public:
  explicit zero_vector_error(const std::string& what) : std::domain_error(what) {}
};

template <typename T>
struct Vector2D {
  T x = 0;
  T y = 0;

  Vector2D() = default;
  Vector2D(T x_, T y_) : x(x_), y(y_) {}

  void Set(T x_, T y_) {
    x = x_;
    y = y_;
  }

  Vector2D& operator+=(const Vector2D& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vector2D& operator-=(const Vector2D& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  // The left operand is taken by value, so the sum is built in a copy and the caller's vector
  // stays unchanged.
  friend Vector2D operator+(Vector2D a, const Vector2D& b) { return a += b; }
  friend Vector2D operator-(Vector2D a, const Vector2D& b) { return a -= b; }
  friend Vector2D operator*(const Vector2D& v, T s) { return Vector2D(v.x * s, v.y * s); }
  friend Vector2D operator/(const Vector2D& v, T s) {
    if (s == 0) throw std::range_error("Divided by zero.");
    return Vector2D(v.x / s, v.y / s);
  }
  // Compares exactly, with no tolerance for rounding.
  friend bool operator==(const Vector2D& a, const Vector2D& b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(const Vector2D& a, const Vector2D& b) { return !(a == b); }

  T Length() const { return std::sqrt(x * x + y * y); }

  Vector2D Unit() const {
    const T length = Length();
    // Tested before dividing, so a zero vector raises its own error type instead of operator/'s
    // range_error. (3, 4) has length 5 and gives (0.6, 0.8).
    if (length == 0) throw zero_vector_error("tryed to calc unit vector from zero vector");
    return *this / length;
  }
};

template <typename T>
T Dot(const Vector2D<T>& a, const Vector2D<T>& b) {
  return a.x * b.x + a.y * b.y;
}

template <typename T>
T Cross(const Vector2D<T>& a, const Vector2D<T>& b) {
  // Zero for parallel vectors; swapping the operands flips the sign: (1, 0) with (0, 1) gives 1.
  return a.x * b.y - a.y * b.x;
}

template <typename T>
Vector2D<T> Unit(const Vector2D<T>& v) {
  return v.Unit();
}
