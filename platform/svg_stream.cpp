/*
 * Collects the picture's bytes in one buffer and passes them on in large pieces, to the sink if
 * there is one, otherwise to the file. String and Text writes drain the buffer once it reaches
 * kChunk; other appends let it grow until the next such write or Close. The first failure sticks
 * in failed_: later bytes are dropped, and Close reports it.
 */
#include "platform/svg_stream.h"

#include <array>
#include <charconv>
#include <cstdlib>

#include "platform/decimal_text.h"
#include "platform/windows1252.h"

namespace platform {
namespace {

std::string Utf8(char32_t c) {
  std::string s;
  AppendUtf8(s, c);
  return s;
}

std::string Reference(char32_t c) {
  // Eight hex digits hold any 32-bit value; tab, 9, becomes "&#x9;".
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned>(c), 16).ptr;
  return "&#x" + std::string(digits, end) + ";";
}

std::string XmlOf(unsigned char b) {
  const char16_t c = ShownCharOfByte(b);
  if (c == 0) return {};
  if (c == '&') return "&amp;";
  if (c == '<') return "&lt;";
  if (c == '>') return "&gt;";
  if (c == '\t') return Reference(c);
  return Utf8(c);
}

const std::array<std::string, 256>& XmlTable() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = XmlOf(static_cast<unsigned char>(b));
    return t;
  }();
  return table;
}

}  // namespace

std::string_view SvgTextOfByte(unsigned char b) { return XmlTable()[b]; }

SvgStream::SvgStream(const std::string& path, ByteSink sink) : path_(path), sink_(std::move(sink)) {
  buffer_.reserve(kChunk + 4096);
  if (sink_) return;
  file_ = std::fopen(path.c_str(), "wb");
  failed_ = file_ == nullptr;
}

SvgStream::~SvgStream() { Close(); }

void SvgStream::Drain() {
  if (!failed_) {
    if (sink_) failed_ = !sink_(buffer_);
    else if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
  }
  // Cleared after a failure too, so that a picture nobody receives doesn't pile up in memory.
  buffer_.clear();
}

SvgStream& SvgStream::Hundredths(std::int64_t v) {
  AppendHundredths(buffer_, v);
  return *this;
}

SvgStream& SvgStream::Text(const char* bytes, int count) {
  const auto& table = XmlTable();
  for (int i = 0; i < count; ++i) buffer_ += table[static_cast<unsigned char>(bytes[i])];
  if (buffer_.size() >= kChunk) Drain();
  return *this;
}

SvgStream& SvgStream::AttributeText(std::string_view utf8) {
  for (char c : utf8) {
    if (c == '&') buffer_ += "&amp;";
    else if (c == '<') buffer_ += "&lt;";
    else if (c == '"') buffer_ += "&quot;";
    else if (static_cast<unsigned char>(c) < 0x20) buffer_ += ' ';
    else buffer_ += c;
  }
  return *this;
}

bool SvgStream::Close() {
  if (closed_) return !failed_;
  closed_ = true;
  // Abandon arrives with failed_ already set: the rest is not written, and the file is removed
  // below.
  if (!failed_) Drain();
  buffer_.clear();
  if (file_) {
    // fclose writes out what stdio still holds, so a full disk may show only here.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) std::remove(path_.c_str());
  }
  return !failed_;
}

}  // namespace platform
