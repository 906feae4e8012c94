// What the editor keeps between runs, in the settings file as a user can read it: plain
// text, every value back as the bytes it was, and an earlier version's binary values
// still read (and written again as text).
#include <gtest/gtest.h>

#include <unistd.h>

#include <QSettings>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/qt/qt_settings.h"
#include "tests/common/file_text.h"

namespace fs = std::filesystem;

namespace {

// Checks the settings object from both sides: the values it returns, and the raw text of the file
// it leaves. The fixture gives each test an empty directory and the path of the file expected
// there. A test lets the settings object go out of scope before it reads that file, since
// QSettings writes pending changes at the latest when destroyed.
class QtSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tessaly-settings-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The path is static state of QSettings and counts only for objects made later, so it must be
    // set before a test calls CreateQtSettings; otherwise the user's own settings would be used.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir.string()));
    file = dir / "Tessaly" / "tessaly.conf";
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir, file;
};

const std::vector<std::string> kRecent = {
    "/home/ann/plan one.tsy",
    "/home/ann/sales, north.tsy",   // a comma
    "@home.tsy",                     // what the file writes before its own markers
    "/home/ann/\xc3\xa9t\xc3\xa9.tsy",  // UTF-8
    "/home/ann/\xe9t\xe9.tsy",          // Latin-1 bytes: no UTF-8
};

TEST_F(QtSettingsFile, ValuesAreKeptAsTextAndComeBackAsTheirBytes) {
  {
    auto settings = platform::qt::CreateQtSettings();
    settings->SetList("recent/files", kRecent);
    settings->SetValue("window/placement", "900x700+120+80");
    settings->SetValue("print/outputFile", "/tmp/out, final.pdf");
    settings->SetList("gone", {"x"});
    // An empty list removes the key rather than storing an empty value, so "gone" may not appear
    // in the file, and reading it gives an empty list.
    settings->SetList("gone", {});
  }
  const std::string text = testfiles::Slurp(file);
  EXPECT_EQ(text.find("@Variant"), std::string::npos) << text;
  EXPECT_NE(text.find("placement=900x700+120+80\n"), std::string::npos) << text;
  EXPECT_NE(text.find("outputFile=\"/tmp/out, final.pdf\"\n"), std::string::npos) << text;
  // The list is one line joined by commas: the item holding a comma is quoted and a leading @ is
  // doubled. The closing comma shows that a fifth item follows; its bytes are checked by reading
  // the list back.
  EXPECT_NE(text.find("files=/home/ann/plan one.tsy, \"/home/ann/sales, north.tsy\", @@home.tsy, /home/ann/\xc3\xa9t\xc3\xa9.tsy,"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("gone"), std::string::npos) << text;

  auto settings = platform::qt::CreateQtSettings();
  EXPECT_EQ(settings->List("recent/files"), kRecent);
  EXPECT_EQ(settings->Value("window/placement"), "900x700+120+80");
  EXPECT_EQ(settings->Value("print/outputFile"), "/tmp/out, final.pdf");
  EXPECT_TRUE(settings->List("gone").empty());
}

TEST_F(QtSettingsFile, AnEarlierVersionsBinaryValuesStillReadAndBecomeText) {
  fs::create_directories(file.parent_path());
  // The doubled backslashes put the escapes themselves into the file, so that the settings reader
  // has to decode them.
  testfiles::Spit(file,
                  "[print]\n"
                  "outputFile=@Variant(\\0\\0\\0\\t\\0\\0\\0\\x1\\0\\0\\0\\f\\0\\0\\0\\f/tmp/out.pdf)\n\n"
                  "[recent]\n"
                  "files=@ByteArray(/home/x/a b.tsy), @ByteArray(/tmp/\\xe9t\\xc3\\xa9.tsy)\n\n"
                  "[window]\n"
                  "placement=@Variant(\\0\\0\\0\\t\\0\\0\\0\\x1\\0\\0\\0\\f\\0\\0\\0\\x10\\x41\\x64nQywADAAAAAAAA)\n");
  {
    // Nothing is set in this block, yet the file holds text afterwards: opening and reading the
    // old values must be enough to convert them.
    auto settings = platform::qt::CreateQtSettings();
    EXPECT_EQ(settings->List("recent/files"), (std::vector<std::string>{"/home/x/a b.tsy", "/tmp/\xe9t\xc3\xa9.tsy"}));
    EXPECT_EQ(settings->Value("print/outputFile"), "/tmp/out.pdf");
    EXPECT_EQ(settings->Value("window/placement"), "AdnQywADAAAAAAAA");
  }
  const std::string text = testfiles::Slurp(file);
  EXPECT_EQ(text.find("@Variant"), std::string::npos) << text;
  EXPECT_NE(text.find("outputFile=/tmp/out.pdf\n"), std::string::npos) << text;
  EXPECT_NE(text.find("placement=AdnQywADAAAAAAAA\n"), std::string::npos) << text;
  // Each item is converted by itself. The first becomes plain text; in the second, \xe9 before a
  // "t" is no valid UTF-8, so the whole item stays bytes although \xc3\xa9 is valid.
  EXPECT_NE(text.find("files=/home/x/a b.tsy, @ByteArray(/tmp/\\xe9t\\xc3\\xa9.tsy)\n"), std::string::npos)
      << "a name that is no UTF-8 stays bytes: " << text;
}

}  // namespace
