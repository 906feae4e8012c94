#pragma once
// Small owning arrays: the references to attached edges, and the key type of a blob's
// ancestor keys (ancestor_keys.h).
#include <cstddef>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "object.h"

class TEdge;

// One ancestor key.
class String : public Object {
 public:
  explicit String(std::string text) : text_(std::move(text)) {}
  int isA() const override { return class_id::String; }
  const char* nameOf() const override { return "String"; }
  bool isEqual(const Object& o) const override {
    return o.isA() == isA() && static_cast<const String&>(o).text_ == text_;
  }
  void printOn(std::ostream& os) const override { os << text_; }
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

// A non-owning reference to an edge.
class TObjPointer : public Object {
 public:
  explicit TObjPointer(TEdge* p) : Pointer(p) {}
  int isA() const override { return class_id::TObjPointer; }
  const char* nameOf() const override { return "TObjPointer"; }
  bool isEqual(const Object& o) const override {
    return o.isA() == isA() && static_cast<const TObjPointer&>(o).Pointer == Pointer;
  }
  void printOn(std::ostream& os) const override { os << "<" << static_cast<const void*>(Pointer) << ">\n"; }
  TEdge* Pointer;
};

class TInt : public Object {
 public:
  explicit TInt(int v) : Value(static_cast<short>(v)) {}
  int isA() const override { return class_id::TInt; }
  const char* nameOf() const override { return "TInt"; }
  bool isEqual(const Object& o) const override {
    return o.isA() == isA() && static_cast<const TInt&>(o).Value == Value;
  }
  void printOn(std::ostream& os) const override { os << "<" << Value << ">\n"; }
  short Value;
};

// A dense, owning array: elements occupy places 0 to count - 1. The elements live in
// the array itself (a diagram holds tens of thousands of these arrays, and one block
// each keeps loading and emptying fast); walking it yields a pointer to each element.
template <class T>
class TArray : public Object {
  template <class Base, class Ptr>
  class Walk {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Ptr;
    using difference_type = std::ptrdiff_t;
    using pointer = Ptr;
    using reference = Ptr;
    Walk() = default;
    explicit Walk(Base it) : it_(it) {}
    Ptr operator*() const { return &*it_; }
    Walk& operator++() { ++it_; return *this; }
    Walk operator++(int) { Walk t = *this; ++it_; return t; }
    friend bool operator==(const Walk& a, const Walk& b) { return a.it_ == b.it_; }

   private:
    Base it_{};
  };

 public:
  using iterator = Walk<typename std::vector<T>::iterator, T*>;
  using const_iterator = Walk<typename std::vector<T>::const_iterator, const T*>;

  // Room is made when the first element arrives: most arrays stay empty.
  TArray() = default;
  TArray(const TArray&) = delete;
  // Deep copy: the two arrays never share an element.
  TArray& operator=(const TArray& other) {
    if (this != &other) items_ = other.items_;
    return *this;
  }

  int isA() const override { return class_id::TArray; }
  const char* nameOf() const override { return "TArray"; }
  bool isEqual(const Object& o) const override {
    if (o.isA() != isA()) return false;
    const auto* other = dynamic_cast<const TArray*>(&o);
    if (!other || other->count() != count()) return false;
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (!items_[i].isEqual(other->items_[i])) return false;
    return true;
  }
  void printOn(std::ostream& os) const override {
    os << nameOf() << " { ";
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (i) os << ",\n    ";
      items_[i].printOn(os);
    }
    os << " }\n";
  }

  void add(std::unique_ptr<T> e) { if (e) items_.push_back(std::move(*e)); }
  template <class... A>
  T& emplace(A&&... a) { return items_.emplace_back(std::forward<A>(a)...); }
  // Inserts at i, moving later elements up; past the end it appends.
  void insertAt(std::size_t i, std::unique_ptr<T> e) {
    if (!e) return;
    if (i > items_.size()) i = items_.size();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(i), std::move(*e));
  }
  // Stores at i, deleting what was there; past the end it appends.
  void placeAt(std::size_t i, std::unique_ptr<T> e) {
    if (!e) return;
    if (i >= items_.size()) { items_.push_back(std::move(*e)); return; }
    items_[i] = std::move(*e);
  }
  // Deletes the element at i and closes the gap.
  void removeAt(std::size_t i) {
    if (i < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  void removeEntry(int i) { if (i >= 0) removeAt(static_cast<std::size_t>(i)); }
  void flush() { items_.clear(); }
  void swap(TArray& other) { items_.swap(other.items_); }
  std::size_t count() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T& operator[](std::size_t i) { return items_[i]; }
  const T& operator[](std::size_t i) const { return items_[i]; }

  iterator begin() { return iterator(items_.begin()); }
  iterator end() { return iterator(items_.end()); }
  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }

 private:
  std::vector<T> items_;
};

using EdgeRefArray = TArray<TObjPointer>;
