/*
 * Compresses one stretch of a larger zlib stream with raw deflate into a growing byte vector. Add
 * feeds input and keeps its checksum and length; End flushes and frees zlib's state, after which
 * Add and End answer false. Both go through Run, which calls deflate until the input is used up
 * and output space is left over.
 */
#include "platform/deflate_pieces.h"

#include <algorithm>
#include <new>

namespace platform {

DeflatePiece::DeflatePiece(int windowBits, int memLevel)
    : ok_(deflateInit2(&z_, Z_BEST_SPEED, Z_DEFLATED, -windowBits, memLevel, Z_DEFAULT_STRATEGY) == Z_OK),
      open_(ok_),
      adler_(adler32(0, nullptr, 0)) {}

DeflatePiece::~DeflatePiece() {
  if (open_) deflateEnd(&z_);
}

bool DeflatePiece::Run(int flush) {
  int status = Z_OK;
  do {
    try {
      // Deflate gets at least 64 free bytes per call: an empty vector reserves 4096, a full one of
      // 4096 reserves 12288.
      if (out_.capacity() - out_.size() < 64) out_.reserve(out_.capacity() * 2 + 4096);
    } catch (const std::bad_alloc&) {
      return ok_ = false;
    }
    const std::size_t used = out_.size();
    out_.resize(out_.capacity());
    z_.next_out = out_.data() + used;
    z_.avail_out = static_cast<uInt>(out_.size() - used);
    status = deflate(&z_, flush);
    out_.resize(out_.size() - z_.avail_out);
    if (status == Z_BUF_ERROR) status = Z_OK;  // nothing left to do with what was given
  } while (status == Z_OK && (z_.avail_in > 0 || z_.avail_out == 0));
  if (status != Z_OK && status != Z_STREAM_END) ok_ = false;
  return ok_;
}

bool DeflatePiece::Add(const void* data, std::size_t size) {
  if (!ok_) return false;
  const auto* bytes = static_cast<const Bytef*>(data);
  adler_ = adler32_z(adler_, bytes, size);
  length_ += size;
  constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;  // what zlib's counts hold
  for (std::size_t done = 0; done < size && ok_; done += kMostAtOnce) {
    z_.next_in = const_cast<Bytef*>(bytes + done);
    z_.avail_in = static_cast<uInt>(std::min(kMostAtOnce, size - done));
    Run(Z_NO_FLUSH);
  }
  return ok_;
}

bool DeflatePiece::End(bool last) {
  if (!ok_) return false;
  z_.next_in = nullptr;
  z_.avail_in = 0;
  // A sync flush ends on a byte boundary without ending the stream, so another piece can follow.
  const bool done = Run(last ? Z_FINISH : Z_SYNC_FLUSH);
  // A piece waiting to be written keeps only its bytes; nothing more goes in.
  deflateEnd(&z_);
  open_ = ok_ = false;
  return done;
}

}  // namespace platform
