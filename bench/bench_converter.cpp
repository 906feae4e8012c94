// The command line's exports of the large diagram (bench/large_diagram.h) as a user runs
// them, one process each: wall time, and peak memory (peak_MB) from the system; beside
// them, the floors of the same work measured in the same run:
//   start      the program exporting an empty diagram to the format (process start, its
//              libraries, the font system where pictures need it, a tiny write)
//   parse      reading the file and splitting it into records with a plain parser
//   text       writing records, numbers and strings back as text (the .tsy's own work)
//   draw       the PNG picture drawn in bands on several threads, as the window draws it
//   encode     the PNG picture's rows unfiltered, compressed with zlib level 1
//   format     the bytes of an SVG or a PDF page's content: every number formatted and
//              the rest copied (the least any writer of that output does)
//   deflate    the PDF page's content compressed with zlib level 1, in pieces on several
//              threads (deflate_serial: on one)
//   write      the output's bytes written to a new file, flushed and renamed over
// An export's floor is start + parse + its own work + write.
//
// TESSALY_CONVERTERS="after=PATH before=PATH" compares programs side by side (default:
// this build's). Run with --benchmark_enable_random_interleaving=true and
// --benchmark_repetitions=N so that they take turns.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/loaded_diagram.h"
#include "bench/scratch_folder.h"
#include "io/diagram_file.h"
#include "model/document.h"
#include "platform/surfaces.h"
#include "render/diagram_drawing.h"
#include "render/text_layout.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const kFormats[] = {"tsy", "svg", "pdf", "png"};
constexpr int kSizes[] = {16000, 64000};

const fs::path& Folder() { return bench::ScratchFolder("converter"); }

std::string Diagram(int blobs) {
  const fs::path path = Folder() / ("d" + std::to_string(blobs) + ".tsy");
  if (!fs::exists(path)) std::ofstream(path, std::ios::binary) << (blobs > 0 ? bench::LargeDiagramText(blobs) : "");
  return path.string();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Converter {
  std::string name, path;
};

std::vector<Converter> Converters() {
  std::vector<Converter> out;
  if (const char* list = std::getenv("TESSALY_CONVERTERS")) {
    std::istringstream words(list);
    std::string word;
    while (words >> word) {
      const auto eq = word.find('=');
      if (eq != std::string::npos) out.push_back({word.substr(0, eq), word.substr(eq + 1)});
    }
  }
  if (out.empty()) out.push_back({"this", std::string(TESSALY_BINARY_DIR) + "/app/tessaly"});
  return out;
}

struct Run {
  double seconds = 0;
  long peakKb = 0;
  int status = -1;
};

// The program with `args`, its output thrown away, run from the small launcher so that
// its peak is its own.
Run RunProgram(const std::string& program, const std::vector<std::string>& args) {
  static const std::string launcher = std::string(TESSALY_BINARY_DIR) + "/bench/run_measured";
  const std::string report = (Folder() / "report").string();
  std::vector<char*> argv{const_cast<char*>(launcher.c_str()), const_cast<char*>(report.c_str()),
                          const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Run run;
  pid_t pid = 0;
  int status = 0;
  if (posix_spawn(&pid, launcher.c_str(), nullptr, nullptr, argv.data(), environ) != 0 ||
      ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return run;
  std::ifstream(report) >> run.status >> run.seconds >> run.peakKb;
  return run;
}

void Convert(benchmark::State& state, const Converter& c, const std::string& format, int blobs) {
  const std::string in = Diagram(blobs);
  const std::string out = (Folder() / (c.name + "-" + std::to_string(blobs) + "." + format)).string();
  long peak = 0;
  for (auto _ : state) {
    const Run run = RunProgram(c.path, {"--export", out, in});
    if (run.status != 0) state.SkipWithError("the export failed");
    state.SetIterationTime(run.seconds);
    peak = std::max(peak, run.peakKb);
  }
  std::error_code ec;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["bytes"] = static_cast<double>(fs::file_size(out, ec));
}

// The output of the first program, for the floors that depend on it.
std::string Reference(const std::string& format, int blobs) {
  const std::string out = (Folder() / ("reference-" + std::to_string(blobs) + "." + format)).string();
  if (!fs::exists(out)) RunProgram(Converters().front().path, {"--export", out, Diagram(blobs)});
  return out;
}

// Records as a plain reader of the format holds them: numbers and texts in their order.
struct Record {
  std::string tag;
  std::vector<int> numbers;
  std::vector<std::string> texts;
};

std::vector<Record> PlainParse(std::string_view bytes) {
  std::vector<Record> records;
  records.reserve(bytes.size() / 120);
  std::size_t at = 0;
  while (at < bytes.size()) {
    Record r;
    bool first = true;
    while (at < bytes.size() && bytes[at] != '\r' && bytes[at] != '\n') {
      if (bytes[at] == '"') {
        std::string text;
        for (++at; at < bytes.size() && bytes[at] != '"'; ++at) {
          if (bytes[at] == '\\' && at + 1 < bytes.size()) ++at;
          text += bytes[at];
        }
        ++at;
        if (first) r.tag = std::move(text);
        else r.texts.push_back(std::move(text));
      } else {
        int v = 0;
        const auto [end, ec] = std::from_chars(bytes.data() + at, bytes.data() + bytes.size(), v);
        r.numbers.push_back(v);
        at = static_cast<std::size_t>(end - bytes.data());
      }
      first = false;
      if (at < bytes.size() && bytes[at] == ',') ++at;
    }
    while (at < bytes.size() && (bytes[at] == '\r' || bytes[at] == '\n')) ++at;
    if (!r.tag.empty()) records.push_back(std::move(r));
  }
  return records;
}

void BM_FloorStart(benchmark::State& state, const Converter& c, const std::string& format) {
  const std::string in = Diagram(0);
  const std::string out = (Folder() / (c.name + "-empty." + format)).string();
  long peak = 0;
  for (auto _ : state) {
    const Run run = RunProgram(c.path, {"--export", out, in});
    state.SetIterationTime(run.seconds);
    peak = std::max(peak, run.peakKb);
  }
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}

void BM_FloorParse(benchmark::State& state) {
  const std::string path = Diagram(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const std::string bytes = ReadAll(path);
    benchmark::DoNotOptimize(PlainParse(bytes).size());
  }
}

// This build's own parts of the .tsy export, in process, beside the floors: the file's
// bytes read into a new diagram, and the diagram written back as text.
void BM_PartLoad(benchmark::State& state) {
  const std::string bytes = ReadAll(Diagram(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    auto doc = std::make_unique<Document>();
    io::ReadRecords(*doc, bytes);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
}

void BM_PartText(benchmark::State& state) {
  const Document& doc = bench::LoadedLargeDiagram(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::size_t written = 0;
    io::WriteDiagramText(doc, [&](std::string_view piece) { return written += piece.size(), true; });
    benchmark::DoNotOptimize(written);
  }
}

void PutText(std::string& out, const std::string& text) {
  out += '"';
  for (char ch : text) {
    if (ch == '"' || ch == ',' || ch == '\\') out += '\\';
    out += ch;
  }
  out += '"';
}

void BM_FloorText(benchmark::State& state) {
  const std::string bytes = ReadAll(Diagram(static_cast<int>(state.range(0))));
  const std::vector<Record> records = PlainParse(bytes);
  for (auto _ : state) {
    std::string out;
    out.reserve(bytes.size());
    char number[16];
    for (const Record& r : records) {
      PutText(out, r.tag);
      for (int v : r.numbers) {
        out += ',';
        out.append(number, std::to_chars(number, number + sizeof number, v).ptr);
      }
      for (const std::string& t : r.texts) out += ',', PutText(out, t);
      out += "\r\n";
    }
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_FloorWrite(benchmark::State& state, const std::string& format) {
  const int blobs = static_cast<int>(state.range(0));
  const std::string bytes = ReadAll(format == "tsy" ? Diagram(blobs) : Reference(format, blobs));
  const std::string target = (Folder() / ("written." + format)).string(), temporary = target + ".new";
  for (auto _ : state) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.c_str(), target.c_str());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

// The export's picture: 2000 pixels wide, the height that fits, as the converter draws it.
std::unique_ptr<platform::RasterSurface> PngSurface(const Document& doc) {
  const RECT b = render::SetBoundRect(doc);
  const double w = std::max(1, static_cast<int>((b.right - b.left) * 1.05));
  const double h = std::max(1, static_cast<int>((b.bottom - b.top) * 1.05));
  return platform::CreateRasterSurface(2000, static_cast<int>(std::ceil(2000 * h / w)));
}

void DrawInBands(platform::RasterSurface& surface, const Document& doc, render::RepaintCache& cache) {
  surface.Fill({255, 255, 255});
  auto dc = surface.CreateDC();
  dc->SelectFont(doc.LogFont);
  dc->SelectBrush(platform::NULL_BRUSH);
  render::SetPrintMapping(*dc, render::SetBoundRect(doc), surface.Width(), surface.Height());
  int16 charH = doc.GCharH;
  std::array<int16, 256> charW = doc.GCharW;
  render::MeasureCharacters(*dc, charH, charW);
  render::DrawVisibleDiagram(*dc, render::DrawingLook{doc.display_state, charH, charW}, doc, cache);
}

void BM_FloorDraw(benchmark::State& state) {
  platform::EnsureGui();
  const Document& doc = bench::LoadedLargeDiagram(static_cast<int>(state.range(0)));
  auto surface = PngSurface(doc);
  for (auto _ : state) {
    render::RepaintCache cache;  // nothing kept, as for a picture drawn once
    DrawInBands(*surface, doc, cache);
    benchmark::DoNotOptimize(surface->Pixel(0, 0));
  }
}

void BM_FloorEncode(benchmark::State& state) {
  platform::EnsureGui();
  const Document& doc = bench::LoadedLargeDiagram(static_cast<int>(state.range(0)));
  auto surface = PngSurface(doc);
  render::RepaintCache cache;
  DrawInBands(*surface, doc, cache);
  const std::vector<std::uint32_t> pixels = surface->Pixels();
  const auto w = static_cast<std::size_t>(surface->PixelWidth()), h = static_cast<std::size_t>(surface->PixelHeight());
  std::vector<std::uint8_t> rows(h * (1 + 3 * w)), out(compressBound(static_cast<uLong>(rows.size())));
  uLongf size = 0;
  for (auto _ : state) {
    std::uint8_t* o = rows.data();
    for (std::size_t y = 0; y < h; ++y) {
      *o++ = 0;
      for (std::size_t x = 0; x < w; ++x) {
        const std::uint32_t c = pixels[y * w + x];
        *o++ = static_cast<std::uint8_t>(c >> 16), *o++ = static_cast<std::uint8_t>(c >> 8), *o++ = static_cast<std::uint8_t>(c);
      }
    }
    size = static_cast<uLongf>(out.size());
    compress2(out.data(), &size, rows.data(), static_cast<uLong>(rows.size()), 1);
  }
  state.counters["bytes"] = static_cast<double>(size);
}

// The inflated streams of a PDF file, largest first.
std::vector<std::string> PdfStreams(const std::string& pdf) {
  std::vector<std::string> streams;
  for (std::size_t at = pdf.find("stream"); at != std::string::npos; at = pdf.find("stream", at + 1)) {
    if (at >= 3 && pdf.compare(at - 3, 3, "end") == 0) continue;
    std::size_t start = at + 6;
    if (pdf[start] == '\r') ++start;
    if (pdf[start] == '\n') ++start;
    const std::size_t end = pdf.find("endstream", start);
    if (end == std::string::npos) break;
    z_stream z{};
    inflateInit(&z);
    std::string out;
    char buffer[1 << 16];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pdf.data() + start));
    z.avail_in = static_cast<uInt>(end - start);
    int status = Z_OK;
    while (status == Z_OK) {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      status = inflate(&z, Z_NO_FLUSH);
      out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    if (status == Z_STREAM_END) streams.push_back(std::move(out));
    at = end;
  }
  std::sort(streams.begin(), streams.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return streams;
}

// The output's text: an SVG file, or a PDF page's content.
std::string Content(const std::string& format, int blobs) {
  const std::string bytes = ReadAll(Reference(format, blobs));
  if (format != "pdf") return bytes;
  std::vector<std::string> streams = PdfStreams(bytes);
  return streams.empty() ? std::string() : std::move(streams.front());
}

void BM_FloorFormat(benchmark::State& state, const std::string& format) {
  const std::string text = Content(format, static_cast<int>(state.range(0)));
  // The output as runs of other bytes between whole numbers.
  struct Piece {
    std::size_t from, length;
    int number;
    bool isNumber;
  };
  std::vector<Piece> pieces;
  for (std::size_t at = 0; at < text.size();) {
    const bool digit = text[at] >= '0' && text[at] <= '9';
    std::size_t end = at;
    while (end < text.size() && (text[end] >= '0' && text[end] <= '9') == digit) ++end;
    int v = 0;
    if (digit) std::from_chars(text.data() + at, text.data() + end, v);
    pieces.push_back({at, end - at, v, digit && end - at < 10});
    at = end;
  }
  for (auto _ : state) {
    std::string out;
    out.reserve(text.size());
    char number[16];
    for (const Piece& p : pieces) {
      if (p.isNumber) out.append(number, std::to_chars(number, number + sizeof number, p.number).ptr);
      else out.append(text, p.from, p.length);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}

std::size_t Deflate(const std::string& text, std::size_t from, std::size_t to, bool last) {
  z_stream z{};
  deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::vector<Bytef> out(deflateBound(&z, static_cast<uLong>(to - from)) + 16);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data() + from));
  z.avail_in = static_cast<uInt>(to - from);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  const std::size_t size = out.size() - z.avail_out;
  deflateEnd(&z);
  benchmark::DoNotOptimize(adler32(1, reinterpret_cast<const Bytef*>(text.data() + from), static_cast<uInt>(to - from)));
  return size;
}

void BM_FloorDeflate(benchmark::State& state, bool parallel) {
  const std::string text = Content("pdf", static_cast<int>(state.range(0)));
  const unsigned threads = parallel ? std::max(1u, std::min(16u, std::thread::hardware_concurrency())) : 1;
  constexpr std::size_t kPiece = 1 << 20;
  const std::size_t pieces = (text.size() + kPiece - 1) / kPiece;
  std::atomic<std::size_t> total{0};
  for (auto _ : state) {
    std::atomic<std::size_t> next{0};
    total = 0;
    const auto take = [&] {
      for (std::size_t i = next++; i < pieces; i = next++)
        total += Deflate(text, i * kPiece, std::min(text.size(), (i + 1) * kPiece), i + 1 == pieces);
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(take);
    take();
    for (std::thread& t : helpers) t.join();
  }
  state.counters["bytes"] = static_cast<double>(total.load());
}

// Registered at start: one set per program compared.
const bool kRegistered = [] {
  for (const Converter& c : Converters()) {
    for (const char* format : kFormats) {
      for (int blobs : kSizes)
        benchmark::RegisterBenchmark(("BM_Export/" + c.name + "/" + format + "/" + std::to_string(blobs)).c_str(),
                                     [c, f = std::string(format), blobs](benchmark::State& s) { Convert(s, c, f, blobs); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("BM_FloorStart/" + c.name + "/" + format).c_str(),
                                   [c, f = std::string(format)](benchmark::State& s) { BM_FloorStart(s, c, f); })
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (const char* format : kFormats)
    benchmark::RegisterBenchmark((std::string("BM_FloorWrite/") + format).c_str(),
                                 [f = std::string(format)](benchmark::State& s) { BM_FloorWrite(s, f); })
        ->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->UseRealTime();
  for (const char* format : {"svg", "pdf"})
    benchmark::RegisterBenchmark((std::string("BM_FloorFormat/") + format).c_str(),
                                 [f = std::string(format)](benchmark::State& s) { BM_FloorFormat(s, f); })
        ->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_FloorDeflate", [](benchmark::State& s) { BM_FloorDeflate(s, true); })
      ->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("BM_FloorDeflateSerial", [](benchmark::State& s) { BM_FloorDeflate(s, false); })
      ->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->UseRealTime();
  return true;
}();

}  // namespace

BENCHMARK(BM_FloorParse)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorText)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartLoad)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartText)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorDraw)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorEncode)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);
