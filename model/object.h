#pragma once
// The object base every item and small array derives from: class identity, equality
// and a diagnostic dump.
#include <ostream>

namespace class_id {
constexpr int TArray = 257;
constexpr int TEdge = 259;
constexpr int TBlob = 260;
constexpr int TSelList = 261;
constexpr int TInt = 262;
constexpr int TObjPointer = 263;
constexpr int String = 264;
}  // namespace class_id

class Object {
 public:
  virtual ~Object() = default;
  virtual int isA() const = 0;
  virtual const char* nameOf() const = 0;
  virtual unsigned hashValue() const { return 0; }
  virtual bool isEqual(const Object& other) const = 0;
  virtual bool isSortable() const { return false; }
  virtual bool isAssociation() const { return false; }
  virtual void printOn(std::ostream& os) const = 0;
};

// Items kept in sorted lists.
class Sortable : public Object {
 public:
  bool isSortable() const override { return true; }
  virtual bool isLessThan(const Sortable& other) const = 0;
};

inline std::ostream& operator<<(std::ostream& os, const Object& o) {
  o.printOn(os);
  return os;
}
