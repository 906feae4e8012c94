// The system clipboard as the real program uses it (here on the offscreen display):
// every byte of a text survives the trip, the private records come back unchanged,
// and other programs' data never passes for ours.
#include <gtest/gtest.h>

#include "platform/qt/qt_clipboard.h"
#include "platform/surfaces.h"

namespace {

class SystemClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::EnsureGui();
    clipboard = platform::qt::CreateQtClipboard();
    records = clipboard->RegisterFormat("Tessal");
  }
  void Put(int format, std::vector<std::uint8_t> bytes) {
    ASSERT_TRUE(clipboard->Open(nullptr));
    clipboard->Empty();
    clipboard->SetData(format, std::move(bytes));
    clipboard->Close();
  }
  std::optional<std::vector<std::uint8_t>> Get(int format) {
    EXPECT_TRUE(clipboard->Open(nullptr));
    auto bytes = clipboard->GetData(format);
    clipboard->Close();
    return bytes;
  }

  std::unique_ptr<platform::Clipboard> clipboard;
  int records = 0;
};

}  // namespace

TEST_F(SystemClipboard, EveryByteOfATextSurvives) {
  std::vector<std::uint8_t> text;
  for (int b = 1; b <= 255; ++b) text.push_back(static_cast<std::uint8_t>(b));
  text.push_back(0);
  Put(platform::CF_TEXT, text);
  EXPECT_EQ(Get(platform::CF_TEXT), text);
}

TEST_F(SystemClipboard, PrivateRecordsComeBackUnchangedAndAloneOfTheirKind) {
  const std::vector<std::uint8_t> block{'"', '<', 'E', 'd', 'g', 'e', '>', '"', ',', 0xFF, '\n', 0};
  Put(records, block);
  EXPECT_TRUE(clipboard->IsFormatAvailable(records));
  EXPECT_EQ(Get(records), block);

  Put(platform::CF_TEXT, {'B', 'l', 'o', 'b', 0});  // another copy empties the clipboard first
  EXPECT_FALSE(clipboard->IsFormatAvailable(records));
  EXPECT_EQ(Get(records), std::nullopt);
}

TEST_F(SystemClipboard, TheFormatNameGivesOneNumberAndItsOwnMimeType) {
  EXPECT_EQ(clipboard->RegisterFormat("Tessal"), records);
  EXPECT_NE(clipboard->RegisterFormat("Other"), records);
  EXPECT_EQ(platform::qt::PrivateMimeType("Tessal"), "application/x-tessal-records");
}

TEST_F(SystemClipboard, OpensForOneUserAtATime) {
  ASSERT_TRUE(clipboard->Open(nullptr));
  EXPECT_FALSE(clipboard->Open(nullptr));
  clipboard->Close();
  EXPECT_TRUE(clipboard->Open(nullptr));
  clipboard->Close();
}
