// PStr<N>: the length-prefixed string of fixed capacity in which every text,
// name, key and record field of the program is held.
//
// A PStr holds at most N characters (N <= 255). Assigning a longer text cuts
// it to N characters, never more. Characters are bytes of code page 437; they
// are compared as unsigned bytes. The bytes beyond the length are not part of
// the value.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

template <int N>
class PStr {
  static_assert(N >= 1 && N <= 255, "a PStr holds 1 to 255 characters");

 public:
  static constexpr int kCapacity = N;

  PStr() = default;
  PStr(std::string_view text) { Assign(text); }  // NOLINT: cutting assignment
  PStr(const char* text) { Assign(text); }       // NOLINT
  template <int M>
  PStr(const PStr<M>& other) {  // NOLINT
    Assign(other.view());
  }

  PStr& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  // Without these, assigning a literal or a PStr of another capacity would be
  // ambiguous between the string_view assignment and the converting
  // constructors.
  PStr& operator=(const char* text) {
    Assign(text);
    return *this;
  }
  template <int M>
  PStr& operator=(const PStr<M>& other) {
    Assign(other.view());
    return *this;
  }

  void Assign(std::string_view text) {
    length_ = static_cast<uint8_t>(std::min<size_t>(text.size(), N));
    std::copy_n(text.data(), length_, chars_.begin());
  }

  // Appends as much of text as still fits.
  PStr& operator+=(std::string_view text) {
    size_t room = N - length_;
    size_t n = std::min(room, text.size());
    std::copy_n(text.data(), n, chars_.begin() + length_);
    length_ = static_cast<uint8_t>(length_ + n);
    return *this;
  }

  int size() const { return length_; }
  bool empty() const { return length_ == 0; }
  std::string_view view() const { return std::string_view(chars_.data(), length_); }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }  // NOLINT

  // 0-based access within the length.
  char operator[](int i) const { return chars_[i]; }
  char& operator[](int i) { return chars_[i]; }

  // Sets the length directly (0..N): characters past the old length keep
  // whatever the buffer held, as the stored form allows.
  void SetLength(int n) { length_ = static_cast<uint8_t>(std::clamp(n, 0, N)); }

  void Clear() { length_ = 0; }

  friend bool operator==(const PStr& a, const PStr& b) { return a.view() == b.view(); }
  friend bool operator==(const PStr& a, std::string_view b) { return a.view() == b; }

 private:
  uint8_t length_ = 0;
  std::array<char, N> chars_{};
};

}  // namespace kv
