#include <gtest/gtest.h>

#include <random>
#include <string>

#include "model/text.h"

namespace {

// Carriage returns removed one at a time, the way the file format defines it.
std::string StripOneByOne(std::string text) {
  std::size_t i = 0;
  while (i + 1 < text.size()) {
    if (text[i] == '\r') text.erase(i, 1);
    ++i;
  }
  return text;
}

}  // namespace

TEST(Strip13, AnyMixOfLineBreaksComesOutAsRemovingThemOneByOne) {
  std::mt19937 rng(5);
  const char alphabet[] = {'\r', '\r', '\n', 'a'};
  for (int round = 0; round < 2000; ++round) {
    std::string text(rng() % 12, ' ');
    for (char& c : text) c = alphabet[rng() % 4];
    std::string s = text;
    Strip13(s);
    ASSERT_EQ(s, StripOneByOne(text)) << testing::PrintToString(text);
  }
  // A long line of carriage returns loses every other one.
  std::string run(200001, '\r');
  Strip13(run);
  EXPECT_EQ(run, std::string(100001, '\r'));
}
