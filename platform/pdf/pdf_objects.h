#pragma once
// A PDF file on its way out: numbered objects with their offsets kept for the
// cross-reference table, deflated streams, and the text strings of outlines and labels.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Written to a path, or into `sink` when one is given.
class PdfFile {
 public:
  PdfFile(const std::string& path, std::vector<std::uint8_t>* sink);
  ~PdfFile();
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  bool Failed() const { return failed_; }
  // Only a file this document created or emptied may be removed when it fails.
  bool Opened() const { return opened_; }
  std::string& Buffer() { return buffer_; }
  void Write(std::string_view s) {
    buffer_ += s;
    if (buffer_.size() >= kChunk) Drain();
  }
  void Drain();
  long Offset() const { return static_cast<long>(written_ + buffer_.size()); }
  // A number for an object written later; objects may be written in any order.
  int NewObject() { return next_++; }
  // The first of `count` numbers in a row.
  int NewObjects(int count) {
    const int first = next_;
    next_ += count;
    return first;
  }
  void Begin(int object);
  void End() { Write("endobj\n"); }
  // A stream object's body, deflated where that works, with extra dictionary entries.
  void WriteStream(const std::string& bytes, const std::string& entries);
  bool Close(int root, int info);

  static constexpr std::size_t kChunk = 1 << 18;

 private:
  std::FILE* file_;
  std::vector<std::uint8_t>* sink_;
  std::string buffer_;
  std::size_t written_ = 0;
  std::vector<long> offsets_{0};
  int next_ = 1;
  bool failed_ = false;
  bool opened_ = false;
};

// Deflates into the file what is appended to Text().
class Deflated {
 public:
  Deflated(PdfFile& file, int level);
  ~Deflated();
  Deflated(const Deflated&) = delete;
  Deflated& operator=(const Deflated&) = delete;
  std::string& Text() { return text_; }
  void Flush(bool last);
  void MaybeFlush() {
    if (text_.size() >= PdfFile::kChunk) Flush(false);
  }
  std::size_t Length() const { return length_; }
  bool Ok() const { return ok_; }

 private:
  PdfFile& file_;
  z_stream z_{};
  std::string text_;
  std::size_t length_ = 0;
  bool ok_ = false;
};

// A text string (document title, bookmark, page label) from text bytes, which stand for
// their Windows-1252 characters: UTF-16 with its byte order mark, written in hex.
std::string PdfTextString(std::string_view bytes);

}  // namespace platform
