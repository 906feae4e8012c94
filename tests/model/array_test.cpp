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
  changed.insertAt(3, std::make_unique<String>("x"), &shared);
  alsoChanged.insertAt(3, std::make_unique<String>("x"), &shared);
  EXPECT_TRUE(alsoChanged.Extends(changed, "k")) << "one rewrite, shared by both";
  EXPECT_EQ(changed[3].str(), "x");
  EXPECT_EQ(changed[4].str(), "3");
  EXPECT_EQ(outer[3].str(), "3") << "the keys it was copied from stay";
  outer.flush();
  changed.flush();
  EXPECT_EQ(Keys(alsoChanged).back(), "k");
}  // the long chains go without unwinding one call per key

TEST(EdgeReferences, DestroyingTheArrayLeavesTheEdges) {
  Document doc;
  TEdge& e = Connect(doc, 1, 0, 0, {}, 0, 0, {5, 5});
  {
    EdgeRefArray refs;
    refs.emplace(&e);
    refs.emplace(&e);
    EXPECT_TRUE(refs[0].isEqual(refs[1]));
  }
  EXPECT_EQ(doc.EdgeList.count(), 1u);
  TInt one(1), other(70000);
  EXPECT_EQ(other.Value, 70000 - 65536);
  EXPECT_FALSE(one.isEqual(other));
  EXPECT_EQ(one.isA(), 262);
}
