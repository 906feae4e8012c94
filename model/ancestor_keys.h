#pragma once
// A blob's ancestors' keys, outermost first. Nested blobs share the keys they have in
// common: each key is one link of a chain that runs towards the outermost ancestor, and
// a blob's keys are its parent's chain and one link more. Deep nesting then costs one
// link a blob, not one copy of every ancestor's key.
#include <cstddef>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "array.h"
#include "object.h"

class AncestorKeys : public Object {
 public:
  // The dotted text's first kQuickHead characters are reached without walking the keys
  // beyond them.
  static constexpr std::size_t kQuickHead = 2000;

  // One key of a chain, read only: chains are shared between blobs.
  struct Link {
    Link(std::string key, std::shared_ptr<const Link> up);
    ~Link();  // unwinds a long chain without recursing
    String key;
    mutable std::shared_ptr<const Link> up;
    std::size_t depth;   // the keys up to and including this one
    std::size_t length;  // the dotted text's length up to and including this key's "."
    // The innermost link, this one or one further out, whose key starts within the
    // dotted text's first kQuickHead characters.
    const Link* headEnd;
  };

 private:
  using Chain = std::shared_ptr<const Link>;

 public:
  // Chains already rewritten by one change to many blobs (a key inserted, removed or
  // replaced at one place), so that blobs sharing keys keep sharing the rewritten ones.
  class Rewrites {
    friend class AncestorKeys;
    // Each old link (kept alive, so that its address is not reused meanwhile) and the
    // chain that replaces it.
    std::unordered_map<const Link*, std::pair<Chain, Chain>> done;
  };

  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = const String*;
    using difference_type = std::ptrdiff_t;
    using pointer = const String*;
    using reference = const String*;
    const_iterator() = default;
    const String* operator*() const { return &(*path_)[i_]->key; }
    const_iterator& operator++() { ++i_; return *this; }
    const_iterator operator++(int) { auto t = *this; ++i_; return t; }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }

   private:
    friend class AncestorKeys;
    const_iterator(std::shared_ptr<std::vector<const Link*>> path, std::size_t i) : path_(std::move(path)), i_(i) {}
    std::shared_ptr<std::vector<const Link*>> path_;
    std::size_t i_ = 0;
  };

  AncestorKeys() = default;
  AncestorKeys(int /*upper*/, int /*lower*/, unsigned /*growth*/) {}

  int isA() const override { return class_id::TArray; }
  const char* nameOf() const override { return "TArray"; }
  bool isEqual(const Object& o) const override;
  void printOn(std::ostream& os) const override;

  std::size_t count() const { return tail_ ? tail_->depth : 0; }
  bool empty() const { return !tail_; }
  const String& operator[](std::size_t i) const;  // walks from the innermost key
  const_iterator begin() const;
  const_iterator end() const { return const_iterator(nullptr, count()); }

  // Every key followed by a full stop, "1.2." under the keys 1 and 2, built when asked for.
  std::string Dotted() const;
  // The same, after what `out` holds.
  void AppendDotted(std::string& out) const;
  // The length of Dotted().
  std::size_t DottedSize() const { return tail_ ? tail_->length : 0; }
  // Its first n characters (all of it when shorter), without walking the keys past them
  // when n is at most kQuickHead.
  std::string DottedHead(std::size_t n) const;
  // The innermost key's link; null when there are no keys.
  const Link* InnermostLink() const { return tail_.get(); }
  // The link where the first kQuickHead characters end: keys sharing it share those.
  const Link* HeadLink() const { return tail_ ? tail_->headEnd : nullptr; }
  // Whether these keys are `previous`'s keys, shared, followed by one more: walking
  // blobs nested one in the next, each one's keys then follow from the last one's in
  // time of their own text, not of their depth.
  bool ExtendOneMore(const AncestorKeys& previous) const { return tail_ && tail_->up == previous.tail_; }
  const std::string& Innermost() const { return tail_->key.str(); }  // the parent's key; not when empty

  void emplace(std::string key) { tail_ = std::make_shared<const Link>(std::move(key), std::move(tail_)); }
  void flush() { tail_.reset(); }
  // This blob's keys become `parent`'s keys followed by `key`, sharing parent's.
  void Extend(const AncestorKeys& parent, std::string_view key) {
    tail_ = std::make_shared<const Link>(std::string(key), parent.tail_);
  }
  // Whether these keys are `parent`'s keys followed by `key`.
  bool Extends(const AncestorKeys& parent, std::string_view key) const;
  // The memory of the links these keys alone hold, from the innermost one out to the
  // first link shared with other keys: what keeping them costs (the undo history's).
  std::size_t UnsharedBytes() const;

  // As TArray: inserting past the end appends, placing past the end appends, removing
  // past the end does nothing.
  void insertAt(std::size_t i, std::unique_ptr<String> key, Rewrites* memo = nullptr);
  void placeAt(std::size_t i, std::unique_ptr<String> key, Rewrites* memo = nullptr);
  void removeAt(std::size_t i, Rewrites* memo = nullptr);

 private:
  static bool SameChain(const Link* a, const Link* b);
  // Rebuilds the links below place i; `atPlace` gives the new chain through place i
  // from the old link there.
  template <class F>
  void Rewrite(std::size_t i, Rewrites* memo, F atPlace);
  Chain tail_;  // the innermost ancestor's key
};

using KeyArray = AncestorKeys;
