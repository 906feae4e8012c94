#include "io/record_reader.h"

#include <algorithm>
#include <cstring>

namespace io {

namespace {
constexpr std::size_t kFewDigits = 16;  // a longer run of digits reads the general way

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The place of the first `c` at or after `from`, or the end.
std::size_t Find(std::string_view in, std::size_t from, char c) {
  if (from >= in.size()) return in.size();
  const void* at = std::memchr(in.data() + from, c, in.size() - from);
  return at ? static_cast<std::size_t>(static_cast<const char*>(at) - in.data()) : in.size();
}
}  // namespace

long ParseNumber(std::string_view text) {
  std::size_t i = 0;
  // As the standard conversion: a number carried on to the next line reads whole.
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Unsigned arithmetic wraps instead of overflowing on absurdly long digit runs.
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  if (negative) value = 0u - value;
  return static_cast<long>(static_cast<std::int32_t>(value));
}

std::optional<std::string> RecordReader::ReadTag() {
  for (;;) {
    broken_ = false;
    while (!AtEnd() && IsLineEnd(in_[pos_])) ++pos_;  // blank lines
    if (AtEnd()) return std::nullopt;
    const std::size_t start = pos_;
    ++pos_;  // the opening quote, whatever it is
    // A tag never spans lines: one that meets a line feed is looked for again after it.
    std::size_t end = pos_;
    while (end < in_.size() && in_[end] != '"' && in_[end] != '\n') ++end;
    if (end == in_.size()) {
      pos_ = end;
      if (in_[start] == '"') Unclosed(start);
      return std::nullopt;
    }
    std::string text(in_.substr(pos_, std::min(end - pos_, kMaxFieldText)));
    pos_ = end;
    if (in_[pos_] == '\n') {
      ++pos_;
      continue;
    }
    if (text.empty()) {
      SkipLine();
      continue;
    }
    Consume(2);  // the closing quote and the comma
    if (AtEnd()) return std::nullopt;
    return text;
  }
}

std::string_view RecordReader::ViewUntil(char delim, std::size_t capacity) {
  if (broken_) return {};
  const std::size_t end = Find(in_, pos_, delim);
  const std::string_view out = in_.substr(pos_, std::min(end - pos_, capacity));
  pos_ = end;
  if (AtEnd()) broken_ = true;  // the input ended before the delimiter
  return out;
}

std::string RecordReader::TakeUntil(char delim, std::size_t capacity) { return std::string(ViewUntil(delim, capacity)); }

std::optional<long> RecordReader::ReadNumber() {
  const std::string_view text = ViewUntil(',', kMaxFieldText);
  if (broken_ || text.empty()) return std::nullopt;
  return ParseNumber(text);
}

std::optional<long> RecordReader::ReadNumberAndComma() {
  // Nearly every number is a few digits, perhaps with a minus, right before its comma:
  // read at once. Anything else goes the general way.
  if (!broken_) {
    const char* const begin = in_.data();
    const char* const end = begin + in_.size();
    const char* at = begin + pos_;
    const bool negative = at < end && *at == '-';
    if (negative) ++at;
    const char* const digits = at;
    const char* const most = end - digits > static_cast<std::ptrdiff_t>(kFewDigits) ? digits + kFewDigits : end;
    std::uint32_t value = 0;
    for (; at < most && static_cast<unsigned char>(*at - '0') < 10; ++at)
      value = value * 10u + static_cast<std::uint32_t>(*at - '0');
    if (at > digits && at < end && *at == ',') {
      pos_ = static_cast<std::size_t>(at + 1 - begin);
      if (negative) value = 0u - value;
      return static_cast<long>(static_cast<std::int32_t>(value));
    }
  }
  const std::optional<long> v = ReadNumber();
  Consume(1);
  return v;
}

void RecordReader::Consume(std::size_t n) {
  if (broken_) return;
  if (n > in_.size() - pos_) {
    pos_ = in_.size();
    broken_ = true;
    return;
  }
  pos_ += n;
}

std::string RecordReader::ReadEscStr(std::size_t capacity) {
  std::string out;
  if (broken_) return out;
  const std::size_t start = pos_ > 0 ? pos_ - 1 : 0;  // the opening quote
  bool full = false;  // once something did not fit, nothing after it is kept
  auto keep = [&](std::string_view s) {
    if (full) return;
    if (out.size() + s.size() > capacity) {
      full = true;
      s = s.substr(0, capacity - out.size());
    }
    out.append(s);
  };
  std::size_t quote = Find(in_, pos_, '"');  // looked for again only once passed
  // Escapes only shorten a text, so what lies before the first quote is room enough
  // for all of it but texts holding escaped quotes: one allocation for most texts.
  out.reserve(std::min(quote - pos_, capacity));
  while (!AtEnd()) {
    // A run of plain bytes at once: up to the closing quote or a backslash before it.
    if (quote < pos_) quote = Find(in_, pos_, '"');
    std::size_t end = quote;
    if (const void* slash = std::memchr(in_.data() + pos_, '\\', end - pos_))
      end = static_cast<std::size_t>(static_cast<const char*>(slash) - in_.data());
    if (end > pos_) keep(in_.substr(pos_, end - pos_));
    pos_ = end;
    if (AtEnd()) break;
    if (in_[pos_] == '"') return out;
    ++pos_;  // the backslash
    if (AtEnd()) break;  // a backslash at the very end yields nothing
    // The byte after it is text, a carriage return or a line feed too.
    const char next = in_[pos_];
    ++pos_;
    if (next == 'n') {
      // A line break is kept whole or not at all.
      if (!full && out.size() + 2 <= capacity) out += "\r\n";
      else full = true;
    } else {
      keep(std::string_view(&next, 1));
    }
  }
  Unclosed(start);
  return out;
}

std::string RecordReader::ReadUpToQuote(std::size_t capacity) {
  if (broken_) return {};
  const std::size_t start = pos_ > 0 ? pos_ - 1 : 0;  // the opening quote
  std::string out = TakeUntil('"', capacity);
  if (broken_) Unclosed(start);
  return out;
}

std::string RecordReader::ReadRestOfLine() {
  std::string out;
  if (broken_) return out;
  const std::size_t end = Find(in_, pos_, '\n');
  out.assign(in_.substr(pos_, std::min(end - pos_, kMaxFieldText)));
  pos_ = end;
  if (!AtEnd()) ++pos_;
  return out;
}

void RecordReader::Unclosed(std::size_t start) {
  broken_ = true;
  pos_ = in_.size();
  if (unclosedLine_ == 0)
    unclosedLine_ = 1 + static_cast<std::size_t>(std::count(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
}

void RecordReader::SkipLine() {
  while (!AtEnd() && in_[pos_] != '\n') ++pos_;
  if (!AtEnd()) ++pos_;
}

}  // namespace io
