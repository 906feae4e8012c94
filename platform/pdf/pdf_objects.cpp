/*
 * Collects numbered objects in a buffer that goes to the path or the sink in chunks, keeps the
 * offset at which each object begins, and ends with the cross-reference table made from those
 * offsets. Long content takes another path: its text is cut into pieces, compressed on threads and
 * queued as futures, and written from the front of the queue so that the order holds. A stream
 * needs a last Flush(true) before its object is ended, and Close comes after every object.
 */
#include "platform/pdf/pdf_objects.h"

#include <algorithm>
#include <system_error>

#include "platform/processors.h"
#include "platform/windows1252.h"

namespace platform {

namespace {

constexpr unsigned kPiecesAtOnce = 4;  // of a page's content, compressed while it is drawn

}  // namespace

// The sink is still whole when it decides whether the path is opened, because `file_` is declared
// before `sink_` and so is set first.
PdfFile::PdfFile(const std::string& path, ByteSink sink)
    : file_(sink ? nullptr : std::fopen(path.c_str(), "wb")), sink_(std::move(sink)) {
  failed_ = !file_ && !sink_;
  opened_ = file_ != nullptr;
}

PdfFile::~PdfFile() {
  if (file_) std::fclose(file_);
}

// After a failure nothing more is written, but the buffer is still counted and emptied, so offsets
// go on and memory does not grow.
void PdfFile::Drain() {
  if (!failed_ && sink_) failed_ = !sink_(buffer_);
  else if (!failed_ && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
  written_ += buffer_.size();
  buffer_.clear();
}

// Objects may begin out of order: Begin(6) on a fresh table grows it to seven entries, with zeros
// for those not begun yet, and moves the next free number to 7.
void PdfFile::Begin(int object) {
  if (offsets_.size() <= static_cast<std::size_t>(object)) offsets_.resize(static_cast<std::size_t>(object) + 1, 0);
  offsets_[static_cast<std::size_t>(object)] = Offset();
  if (object >= next_) next_ = object + 1;
  Write(std::to_string(object) + " 0 obj\n");
}

// The room asked for is zlib's worst case. When compression fails the bytes go out as they are,
// and the dictionary then names no filter.
void PdfFile::WriteStream(const std::string& bytes, const std::string& entries) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), Z_BEST_SPEED) != Z_OK) {
    Write("<< /Length " + std::to_string(bytes.size()) + entries + " >>\nstream\n");
    Write(bytes);
    Write("\nendstream\n");
    return;
  }
  // compress2 has put the real size into `size`; /Length must match it, so the spare room is cut
  // off.
  packed.resize(size);
  Write("<< /Length " + std::to_string(size) + " /Filter /FlateDecode" + entries + " >>\nstream\n");
  Write(packed);
  Write("\nendstream\n");
}

bool PdfFile::Close(int root, int info) {
  // Taken before the table is written, since startxref must give the place where the table begins.
  const long xref = Offset();
  Write("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
  // An entry takes 20 bytes, as the format demands: ten digits, a blank, five digits, a blank, the
  // letter, a blank and the line end.
  char line[24];
  for (std::size_t i = 1; i < offsets_.size(); ++i) {
    std::snprintf(line, sizeof line, "%010ld 00000 n \n", offsets_[i]);
    Write(line);
  }
  Write("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + std::to_string(root) + " 0 R /Info " +
        std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
  Drain();
  // Closing flushes what stdio still holds, so a full disk may show only here. The null pointer
  // afterwards keeps the destructor from closing twice.
  if (file_ && std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

Deflated::Deflated(PdfFile& file) : file_(file), most_(std::clamp(UsableProcessors(), 1u, kPiecesAtOnce)) {
  text_.reserve(PdfFile::kChunk + 4096);
}

Deflated::~Deflated() {
  for (auto& p : pending_)
    if (p.valid()) p.wait();
}

void Deflated::Flush(bool last) {
  std::string text;
  text.reserve(PdfFile::kChunk + 4096);
  text.swap(text_);
  // A null piece stands for a failed compression and is noticed when its turn to be written comes.
  const auto compress = [last](const std::string& t) {
    auto piece = std::make_unique<DeflatePiece>();
    if (!piece->Add(t.data(), t.size()) || !piece->End(last)) piece.reset();
    return piece;
  };
  // Shared, so that the text is still here when no thread can be had for it.
  const auto shared = std::make_shared<const std::string>(std::move(text));
  const auto here = [&] {
    std::promise<std::unique_ptr<DeflatePiece>> done;
    done.set_value(compress(*shared));
    pending_.push_back(done.get_future());
  };
  // Nothing written and nothing waiting means this is the stream's only piece, so a thread would
  // save nothing.
  if (last && !started_ && pending_.empty()) {
    here();
  } else {
    try {
      pending_.push_back(std::async(std::launch::async, [compress, shared] { return compress(*shared); }));
    } catch (const std::system_error&) {  // no thread to be had: on this one
      here();
    }
  }
  // Set before the loop, because WriteFirst tells the final piece by it. With `most_` at 4, up to
  // three pieces stay pending after a flush; with 1, each is written before Flush returns.
  closing_ = last;
  while (pending_.size() >= most_ || (last && !pending_.empty())) WriteFirst();
}

// Waits for the oldest piece, even if later ones are done. Once one has failed, the rest are taken
// off the queue unwritten.
void Deflated::WriteFirst() {
  const std::unique_ptr<DeflatePiece> piece = pending_.front().get();
  pending_.pop_front();
  if (!piece) ok_ = false;
  if (!ok_) return;
  if (!started_) Put(kZlibHeader, sizeof kZlibHeader);
  Put(piece->Bytes().data(), piece->Bytes().size());
  adler_ = started_ ? CombineAdler(adler_, piece->Adler(), piece->Length()) : piece->Adler();
  started_ = true;
  // The check value of the whole text ends the stream, highest byte first: 0x11E60398 is written
  // as 11 E6 03 98.
  if (closing_ && pending_.empty()) {
    const unsigned char check[4] = {static_cast<unsigned char>(adler_ >> 24), static_cast<unsigned char>(adler_ >> 16),
                                    static_cast<unsigned char>(adler_ >> 8), static_cast<unsigned char>(adler_)};
    Put(check, sizeof check);
  }
}

// Everything of the stream passes here, header and check value included, so `length_` is the
// length its object must state.
void Deflated::Put(const void* bytes, std::size_t n) {
  file_.Write(std::string_view(static_cast<const char*>(bytes), n));
  length_ += n;
}

// Each byte becomes four hex digits: "A" gives <FEFF0041>, and an empty text gives <FEFF>.
std::string PdfTextString(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "<FEFF";
  out.reserve(5 + 4 * bytes.size() + 1);
  for (const char b : bytes) {
    const char16_t c = CharOfByte(static_cast<unsigned char>(b));
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
  }
  out += '>';
  return out;
}

}  // namespace platform
