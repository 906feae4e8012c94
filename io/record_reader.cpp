#include "io/record_reader.h"

#include <algorithm>

namespace io {

namespace {
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
}  // namespace

long ParseNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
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
    ++pos_;  // the opening quote, whatever it is
    std::string text = TakeUntil('"', kMaxFieldText);
    if (broken_) {
      if (AtEnd()) return std::nullopt;
      continue;  // a tag never spans lines: read again from the next line
    }
    if (AtEnd()) return std::nullopt;
    if (text.empty()) {
      SkipLine();
      continue;
    }
    Consume(2);  // the closing quote and the comma
    if (AtEnd()) return std::nullopt;
    if (broken_) continue;  // the tag ended its line: nothing of it can be read
    return text;
  }
}

std::string RecordReader::TakeUntil(char delim, std::size_t capacity) {
  if (broken_) return {};
  std::size_t end = pos_;
  while (end < in_.size() && in_[end] != delim && in_[end] != '\n') ++end;
  std::string out(in_.substr(pos_, std::min(end - pos_, capacity)));
  pos_ = end;
  if (AtEnd()) broken_ = true;  // the input ended before the delimiter
  else if (in_[pos_] == '\n') BreakAtLineFeed();
  return out;
}

std::optional<long> RecordReader::ReadNumber() {
  const std::string text = TakeUntil(',', kMaxFieldText);
  if (broken_ || text.empty()) return std::nullopt;
  return ParseNumber(text);
}

void RecordReader::Consume(std::size_t n) {
  for (; n > 0 && !broken_; --n) {
    if (AtEnd()) {
      broken_ = true;
      return;
    }
    if (in_[pos_] == '\n') {
      BreakAtLineFeed();
      return;
    }
    ++pos_;
  }
}

std::string RecordReader::ReadEscStr(std::size_t capacity) {
  std::string out;
  if (broken_) return out;
  bool full = false;  // once something did not fit, nothing after it is kept
  auto keep = [&](std::string_view s) {
    if (full) return;
    if (out.size() + s.size() > capacity) {
      full = true;
      s = s.substr(0, capacity - out.size());
    }
    out.append(s);
  };
  while (!AtEnd()) {
    // A run of plain bytes at once.
    std::size_t end = pos_;
    while (end < in_.size() && in_[end] != '"' && in_[end] != '\n' && in_[end] != '\\') ++end;
    if (end > pos_) keep(in_.substr(pos_, end - pos_));
    pos_ = end;
    if (AtEnd()) break;
    const char c = in_[pos_];
    if (c == '"') return out;
    if (c == '\n') {
      BreakAtLineFeed();
      return out;
    }
    ++pos_;  // the backslash
    if (AtEnd()) break;  // a backslash at the very end yields nothing
    // The byte after it is text, a carriage return or a line feed too: an escaped line
    // feed is part of the field, not the end of the record's line.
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
  broken_ = true;  // no closing quote
  return out;
}

std::string RecordReader::ReadUpToQuote(std::size_t capacity) { return TakeUntil('"', capacity); }

std::string RecordReader::ReadRestOfLine() {
  std::string out;
  if (broken_) return out;
  while (!AtEnd() && in_[pos_] != '\n') {
    if (out.size() < kMaxFieldText) out.push_back(in_[pos_]);
    ++pos_;
  }
  if (!AtEnd()) ++pos_;
  return out;
}

void RecordReader::BreakAtLineFeed() {
  ++pos_;
  broken_ = true;
}

void RecordReader::SkipLine() {
  while (!AtEnd() && in_[pos_] != '\n') ++pos_;
  if (!AtEnd()) ++pos_;
}

}  // namespace io
