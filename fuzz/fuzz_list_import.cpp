// The list import: any bytes read as a list (a text table, a headed table, an indented
// list), laid out and made into a diagram. Every blob laid out must be made.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/list_import.h"
#include "platform/text_metrics.h"

namespace {

// Fixed widths: the layout is what is searched here, not the fonts.
const platform::TextMetrics& FixedMetrics(const LogFont&) {
  static const platform::TextMetrics metrics = [] {
    platform::TextMetrics m;
    m.height = 18;
    m.advance.fill(9);
    return m;
  }();
  return metrics;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const io::ImportedList list = io::ImportedList::Read(bytes, LogFont{}, &FixedMetrics);
  Document doc;
  list.Fill(doc);
  if (list.Refusal().empty() && doc.FuncList.count() + doc.ProcList.count() != list.BlobCount()) __builtin_trap();
  if (list.Refusal().empty() && doc.EdgeList.count() != list.EdgeCount()) __builtin_trap();
  return 0;
}
