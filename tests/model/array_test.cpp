/*
 * Exercises chains of keys, which behave as independent values even where nested ones share their
 * ancestors' keys, and arrays that refer to edges without owning them. A chain is built by emplace
 * or Extend, edited by position, then compared with its copies and with the dotted text it yields.
 * Handing one Rewrites object to several edits keeps related chains related.
 */
#include <gtest/gtest.h>

#include "model_test_support.h"

TEST(KeyArrays, AssignmentCopiesKeysDeeply) {
  KeyArray three;
  for (const char* k : {"1", "2", "3"}) three.emplace(k);
  KeyArray copy;
  copy = three;
  three.removeAt(0);
  EXPECT_EQ(Keys(copy), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Keys(three), (std::vector<std::string>{"2", "3"}));
  copy = KeyArray();
  EXPECT_TRUE(copy.empty());
}

TEST(KeyArrays, GrowingInsertingAndPlacingKeepOrder) {
  KeyArray a;
  for (int i = 0; i < 7; ++i) a.emplace(std::to_string(i));
  EXPECT_EQ(a.count(), 7u);
  a.insertAt(1, std::make_unique<String>("x"));
  // Position 99 lies past the end, so the key is appended. insertAt shifts what follows while
  // placeAt replaces, so "0" gives way to "z" and 7 keys become 9.
  a.insertAt(99, std::make_unique<String>("end"));
  a.placeAt(0, std::make_unique<String>("z"));
  EXPECT_EQ(Keys(a), (std::vector<std::string>{"z", "x", "1", "2", "3", "4", "5", "6", "end"}));
}

TEST(KeyArrays, NestedBlobsShareTheirAncestorsKeys) {
  KeyArray outer;
  for (int i = 0; i < 200000; ++i) outer.emplace(std::to_string(i % 10));  // as deep as a hostile file nests
  KeyArray inner;
  inner.Extend(outer, "k");
  EXPECT_EQ(inner.count(), 200001u);
  EXPECT_TRUE(inner.Extends(outer, "k"));
  EXPECT_EQ(inner[199999].str(), "9");
  KeyArray::Rewrites shared;
  KeyArray changed = outer, alsoChanged = inner;
  // Both edits get the same Rewrites object, so that alsoChanged still extends changed afterwards.
  changed.insertAt(3, std::make_unique<String>("x"), &shared);
  alsoChanged.insertAt(3, std::make_unique<String>("x"), &shared);
  EXPECT_TRUE(alsoChanged.Extends(changed, "k")) << "one rewrite, shared by both";
  EXPECT_EQ(changed[3].str(), "x");
  EXPECT_EQ(changed[4].str(), "3");
  EXPECT_EQ(outer[3].str(), "3") << "the keys it was copied from stay";
  // alsoChanged must keep its keys after the other two chains let go of theirs.
  outer.flush();
  changed.flush();
  EXPECT_EQ(Keys(alsoChanged).back(), "k");
}  // the long chains go without unwinding one call per key

TEST(KeyArrays, TheDottedTextsBeginningAndLengthFollowEveryRewrite) {
  // Keys of every length, empty ones too, deep enough to pass the quickly reached head.
  KeyArray keys;
  for (int i = 0; i < 3000; ++i) keys.emplace(std::string(static_cast<std::size_t>(i % 6), static_cast<char>('a' + i % 26)));
  KeyArray::Rewrites shared;
  const auto check = [](const KeyArray& k) {
    const std::string whole = k.Dotted();
    EXPECT_EQ(k.DottedSize(), whole.size());
    // The lengths fall on both sides of kQuickHead and of the end; asking for more than there is
    // yields the whole text, as substr does.
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{1999}, std::size_t{2000},
                          KeyArray::kQuickHead, KeyArray::kQuickHead + 1, whole.size() - 1, whole.size(), whole.size() + 5})
      EXPECT_EQ(k.DottedHead(n), whole.substr(0, n)) << n;
  };
  check(keys);
  keys.insertAt(2, std::make_unique<String>("inserted"), &shared);
  // Positions count after the insertion, so 900 is the key that began at 899.
  keys.placeAt(900, std::make_unique<String>("placed"));
  keys.removeAt(0);
  check(keys);
  KeyArray inner;
  inner.Extend(keys, "k");
  check(inner);
  EXPECT_EQ(KeyArray().DottedHead(10), "");
}

TEST(EdgeReferences, DestroyingTheArrayLeavesTheEdges) {
  Document doc;
  TEdge& e = Connect(doc, 1, 0, 0, {}, 0, 0, {5, 5});
  {
    // The array holds the same edge twice and dies with this block; as an owner it would destroy
    // the edge twice.
    EdgeRefArray refs;
    refs.emplace(&e);
    refs.emplace(&e);
    EXPECT_TRUE(refs[0].isEqual(refs[1]));
  }
  EXPECT_EQ(doc.EdgeList.count(), 1u);
  TInt one(1), other(70000);
  // Value keeps 16 bits, so 70000 comes out as 4464.
  EXPECT_EQ(other.Value, 70000 - 65536);
  EXPECT_FALSE(one.isEqual(other));
  EXPECT_EQ(one.isA(), 262);
}
