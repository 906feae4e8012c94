#include "platform/pdf/pdf_objects.h"

#include "platform/windows1252.h"

namespace platform {

PdfFile::PdfFile(const std::string& path, std::vector<std::uint8_t>* sink)
    : file_(sink ? nullptr : std::fopen(path.c_str(), "wb")), sink_(sink) {
  failed_ = !file_ && !sink_;
  opened_ = file_ != nullptr;
}

PdfFile::~PdfFile() {
  if (file_) std::fclose(file_);
}

void PdfFile::Drain() {
  if (!failed_ && sink_) sink_->insert(sink_->end(), buffer_.begin(), buffer_.end());
  else if (!failed_ && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
  written_ += buffer_.size();
  buffer_.clear();
}

void PdfFile::Begin(int object) {
  if (offsets_.size() <= static_cast<std::size_t>(object)) offsets_.resize(static_cast<std::size_t>(object) + 1, 0);
  offsets_[static_cast<std::size_t>(object)] = Offset();
  if (object >= next_) next_ = object + 1;
  Write(std::to_string(object) + " 0 obj\n");
}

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
  packed.resize(size);
  Write("<< /Length " + std::to_string(size) + " /Filter /FlateDecode" + entries + " >>\nstream\n");
  Write(packed);
  Write("\nendstream\n");
}

bool PdfFile::Close(int root, int info) {
  const long xref = Offset();
  Write("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
  char line[24];
  for (std::size_t i = 1; i < offsets_.size(); ++i) {
    std::snprintf(line, sizeof line, "%010ld 00000 n \n", offsets_[i]);
    Write(line);
  }
  Write("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + std::to_string(root) + " 0 R /Info " +
        std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
  Drain();
  if (file_ && std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

Deflated::Deflated(PdfFile& file, int level) : file_(file) {
  ok_ = deflateInit(&z_, level) == Z_OK;
  text_.reserve(PdfFile::kChunk + 4096);
}

Deflated::~Deflated() { deflateEnd(&z_); }

void Deflated::Flush(bool last) {
  z_.next_in = reinterpret_cast<Bytef*>(text_.data());
  z_.avail_in = static_cast<uInt>(text_.size());
  unsigned char out[1 << 16];
  int status = Z_OK;
  do {
    z_.next_out = out;
    z_.avail_out = sizeof out;
    status = deflate(&z_, last ? Z_FINISH : Z_NO_FLUSH);
    if (status == Z_STREAM_ERROR) ok_ = false;
    const std::size_t n = sizeof out - z_.avail_out;
    file_.Write(std::string_view(reinterpret_cast<char*>(out), n));
    length_ += n;
  } while (ok_ && (z_.avail_out == 0 || (last && status != Z_STREAM_END)));
  text_.clear();
}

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
