#pragma once
// The bytes of an SVG picture on their way out: buffered into a file or a byte sink,
// with the number and text forms the picture uses.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/surfaces.h"

namespace platform {

class SvgStream {
 public:
  // Hands its bytes to `sink`, or without one writes to `path`, created or emptied now.
  SvgStream(const std::string& path, ByteSink sink);
  ~SvgStream();
  SvgStream(const SvgStream&) = delete;
  SvgStream& operator=(const SvgStream&) = delete;

  SvgStream& operator<<(std::string_view s) {
    buffer_ += s;
    if (buffer_.size() >= kChunk) Drain();
    return *this;
  }
  SvgStream& operator<<(char c) {
    buffer_ += c;
    return *this;
  }
  // A length in hundredths of a unit: "12", "-3.5", "0.25".
  SvgStream& Hundredths(std::int64_t v);
  // Text bytes as their Windows-1252 characters, escaped for XML 1.0.
  SvgStream& Text(const char* bytes, int count);
  // Attribute text given as UTF-8, escaped.
  SvgStream& AttributeText(std::string_view utf8);

  bool Failed() const { return failed_; }
  // Writes what is left and closes; answers whether every byte arrived. A file that
  // could not be written whole is removed.
  bool Close();
  // Stops writing: an unfinished file is removed.
  void Abandon() {
    failed_ = true;
    Close();
  }

 private:
  static constexpr std::size_t kChunk = 1 << 18;
  void Drain();

  std::string buffer_;
  std::FILE* file_ = nullptr;
  std::string path_;
  ByteSink sink_;
  bool failed_ = false;
  bool closed_ = false;
};

// How a text byte is written inside an XML 1.0 document: as the character it shows as
// (ShownCharOfByte: the bytes without one show as an empty box, as in the window), tab
// as a character reference, markup characters as entities.
std::string_view SvgTextOfByte(unsigned char b);

}  // namespace platform
