#pragma once
// One zlib stream made of pieces compressed apart, so that several threads can compress
// a large output at once: each piece is raw deflate at the fastest level, ending on a
// byte boundary, and the last ends the stream. The stream is kZlibHeader, the pieces in
// order, then the Adler-32 of all that went in (CombineAdler), most significant byte
// first. A piece starts with no history, which costs well under a percent of the size
// for pieces of tens of kilobytes and more.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

inline constexpr std::uint8_t kZlibHeader[2] = {0x78, 0x01};  // deflate, 32 KB window, fastest

class DeflatePiece {
 public:
  // A smaller window and hash than zlib's default suit data whose repeats lie close.
  explicit DeflatePiece(int windowBits = 15, int memLevel = 8);
  ~DeflatePiece();
  DeflatePiece(const DeflatePiece&) = delete;
  DeflatePiece& operator=(const DeflatePiece&) = delete;

  // False once compressing failed (no memory); the piece is then unusable.
  bool Add(const void* data, std::size_t size);
  // The piece is complete; `last` ends the stream.
  bool End(bool last);

  std::vector<std::uint8_t>& Bytes() { return out_; }
  uLong Adler() const { return adler_; }
  std::size_t Length() const { return length_; }  // of what went in

 private:
  bool Run(int flush);

  z_stream z_{};
  bool ok_;
  bool open_;  // zlib's state held; let go once the piece has ended
  std::vector<std::uint8_t> out_;
  uLong adler_;
  std::size_t length_ = 0;
};

// The check value of a followed by b, given each's own and b's length.
inline uLong CombineAdler(uLong a, uLong b, std::size_t lengthOfB) {
  return adler32_combine(a, b, static_cast<z_off_t>(lengthOfB));
}

}  // namespace platform
