#pragma once
// A PDF file on its way out: numbered objects with their offsets kept for the
// cross-reference table, deflated streams, and the text strings of outlines and labels.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/deflate_pieces.h"
#include "platform/surfaces.h"

namespace platform {

// Written to a path, or handed to `sink` when one is given.
class PdfFile {
 public:
  PdfFile(const std::string& path, ByteSink sink);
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
  ByteSink sink_;
  std::string buffer_;
  std::size_t written_ = 0;
  std::vector<long> offsets_{0};
  int next_ = 1;
  bool failed_ = false;
  bool opened_ = false;
};

// Deflates into the file what is appended to Text(). Each chunk of the text is a piece
// of the stream (platform/deflate_pieces.h) compressed on a thread of its own while the
// page goes on being drawn; a few at once keep up with the drawing, and each holds its
// text and zlib's state. The pieces reach the file in order. The chunks end where the
// drawing flushes, so the bytes do not depend on the processors. A stream of one piece
// (a small page) is compressed where it ends, with the same bytes.
class Deflated {
 public:
  explicit Deflated(PdfFile& file);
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
  void WriteFirst();
  void Put(const void* bytes, std::size_t n);

  PdfFile& file_;
  const unsigned most_;
  std::string text_;
  std::deque<std::future<std::unique_ptr<DeflatePiece>>> pending_;
  uLong adler_ = 0;
  bool started_ = false, closing_ = false;
  std::size_t length_ = 0;
  bool ok_ = true;
};

// A text string (document title, bookmark, page label) from text bytes, which stand for
// their Windows-1252 characters: UTF-16 with its byte order mark, written in hex.
std::string PdfTextString(std::string_view bytes);

}  // namespace platform
