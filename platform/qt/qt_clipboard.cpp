// Placeholder until the Qt clipboard lands: an empty clipboard that keeps nothing.
#include "platform/qt/qt_clipboard.h"

namespace platform::qt {
namespace {
class NullClipboard : public Clipboard {
 public:
  int RegisterFormat(const std::string&) override { return 0xC000; }
  bool Open(Window*) override { return true; }
  void Empty() override {}
  void SetData(int, std::vector<std::uint8_t>) override {}
  bool IsFormatAvailable(int) override { return false; }
  std::optional<std::vector<std::uint8_t>> GetData(int) override { return std::nullopt; }
  void Close() override {}
};
}  // namespace
std::unique_ptr<Clipboard> CreateQtClipboard() { return std::make_unique<NullClipboard>(); }
}  // namespace platform::qt
