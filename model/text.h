#pragma once
// Fixed-capacity item texts. Texts are bytes (any value 1 to 255); a text ends at its
// first zero byte, and no text ever holds more than its capacity.
#include <cstddef>
#include <string>
#include <string_view>

namespace capacity {
constexpr std::size_t Key = 5;
constexpr std::size_t Name = 32;
constexpr std::size_t Definition = 1000;
constexpr std::size_t Comments = 1000;
constexpr std::size_t DialogLine = 60;  // hierarchy label or end-item description in a dialog
}  // namespace capacity

// Cuts at the first zero byte and at the capacity.
inline std::string FitText(std::string_view s, std::size_t cap) {
  const std::size_t nul = s.find('\0');
  if (nul != std::string_view::npos) s = s.substr(0, nul);
  if (s.size() > cap) s = s.substr(0, cap);
  return std::string(s);
}

// The same in place, for a text already made.
inline std::string FitText(std::string&& s, std::size_t cap) {
  const std::size_t nul = s.find('\0');
  if (nul < s.size()) s.resize(nul);
  if (s.size() > cap) s.resize(cap);
  return std::move(s);
}

// Removes the carriage returns of line breaks. The character after a removed one is not
// looked at, so of two in a row only the first goes; nor is one in the last place.
// One pass, keeping characters in place.
inline void Strip13(std::string& text) {
  const std::size_t n = text.size();
  std::size_t kept = 0, at = 0;
  while (at + 1 < n) {
    if (text[at] == '\r') ++at;
    text[kept++] = text[at++];
  }
  while (at < n) text[kept++] = text[at++];
  text.resize(kept);
}

template <std::size_t N>
class Text {
 public:
  static constexpr std::size_t Capacity = N;
  Text() = default;
  Text(std::string_view s) : s_(FitText(s, N)) {}  // NOLINT: texts convert freely
  Text(const char* s) : s_(FitText(s ? std::string_view(s) : std::string_view(), N)) {}  // NOLINT
  Text(std::string&& s) : s_(FitText(std::move(s), N)) {}  // NOLINT: a read text is kept, not copied
  Text& operator=(std::string_view s) { s_ = FitText(s, N); return *this; }
  Text& operator=(std::string&& s) { s_ = FitText(std::move(s), N); return *this; }
  Text& operator=(const char* s) { s_ = FitText(s ? std::string_view(s) : std::string_view(), N); return *this; }
  const std::string& str() const { return s_; }
  operator const std::string&() const { return s_; }  // NOLINT
  const char* c_str() const { return s_.c_str(); }
  std::size_t size() const { return s_.size(); }
  bool empty() const { return s_.empty(); }
  friend bool operator==(const Text& a, const Text& b) { return a.s_ == b.s_; }
  friend bool operator==(const Text& a, std::string_view b) { return a.s_ == b; }
  friend bool operator==(const Text& a, const char* b) { return a.s_ == std::string_view(b ? b : ""); }

 private:
  std::string s_;
};

using KeyText = Text<capacity::Key>;
using NameText = Text<capacity::Name>;
using DefinitionText = Text<capacity::Definition>;
using CommentsText = Text<capacity::Comments>;
using DialogLineText = Text<capacity::DialogLine>;

// The four texts every item carries, as its record holds them; the details dialogs edit
// exactly these.
struct ItemTexts {
  KeyText Key;
  NameText Name;
  DefinitionText Definition;
  CommentsText Comments;
  friend bool operator==(const ItemTexts&, const ItemTexts&) = default;
};
