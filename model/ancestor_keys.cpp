/*
 * Keeps each list of keys as a chain of links from the innermost key outwards, so that lists with
 * the same outer keys can share them. A change leaves the old links' keys alone: Rewrite makes new
 * links from the changed place inwards, and only then is tail_ switched. Work in outermost-first
 * order collects the links on the way out and goes through them backwards.
 */
#include "ancestor_keys.h"

// Relies on `key` and `up` being declared before the fields worked out from them. This key starts
// at up->length: at 1999 the link is its own headEnd, at 2000 it takes over its parent's. That
// plain pointer stays valid because `up` keeps the outer links alive.
AncestorKeys::Link::Link(std::string k, std::shared_ptr<const Link> u)
    : key(std::move(k)), up(std::move(u)), depth(up ? up->depth + 1 : 1),
      length((up ? up->length : 0) + key.str().size() + 1),
      headEnd(!up || up->length < kQuickHead ? this : up->headEnd) {}

// Moving `up` out of a link before it is freed leaves its own destructor nothing to unwind; `up`
// is mutable for this.
AncestorKeys::Link::~Link() {
  // Each link frees the next only when it held the last reference to it: a chain of
  // tens of thousands of links would otherwise unwind through as many nested calls.
  Chain next = std::move(up);
  while (next && next.use_count() == 1) next = std::move(next->up);
}

// Stops as soon as both sides reach the same link, or both run out, so shared outer keys are not
// compared.
bool AncestorKeys::SameChain(const Link* a, const Link* b) {
  for (; a != b; a = a->up.get(), b = b->up.get()) {
    if (!a || !b || a->depth != b->depth || a->key.str() != b->key.str()) return false;
  }
  return true;
}

bool AncestorKeys::isEqual(const Object& o) const {
  if (o.isA() != isA()) return false;
  const auto* other = dynamic_cast<const AncestorKeys*>(&o);
  return other && SameChain(tail_.get(), other->tail_.get());
}

bool AncestorKeys::Extends(const AncestorKeys& parent, std::string_view key) const {
  return tail_ && tail_->key.str() == key && SameChain(tail_->up.get(), parent.tail_.get());
}

void AncestorKeys::printOn(std::ostream& os) const {
  os << nameOf() << " { ";
  bool first = true;
  for (const String* key : *this) {
    if (!first) os << ",\n    ";
    first = false;
    key->printOn(os);
  }
  os << " }\n";
}

// Needs i below count(), and so a list that is not empty.
const String& AncestorKeys::operator[](std::size_t i) const {
  const Link* at = tail_.get();
  while (at->depth > i + 1) at = at->up.get();
  return at->key;
}

// The iterator holds plain pointers to the links, so these keys must stay unchanged while it is in
// use.
AncestorKeys::const_iterator AncestorKeys::begin() const {
  auto path = std::make_shared<std::vector<const Link*>>(count());
  std::size_t i = count();
  for (const Link* at = tail_.get(); at; at = at->up.get()) (*path)[--i] = at;
  return const_iterator(std::move(path), 0);
}

// Needs i below count(). With keys 1, 2, 3 and i = 1, link 3 goes into `below`, atPlace gets link
// 2, and a new link 3 is put on its result. A memo finds entries by the old link alone, so it must
// serve one change at one place.
template <class F>
void AncestorKeys::Rewrite(std::size_t i, Rewrites* memo, F atPlace) {
  // The links from the innermost down to place i, innermost first, stopping early at one
  // that this change has already rewritten for another blob.
  std::vector<Chain> below;
  Chain rebuilt;
  for (Chain at = tail_; at; at = at->up) {
    if (memo) {
      const auto found = memo->done.find(at.get());
      // A null replacement, left when the outermost key is removed, still counts as found.
      if (found != memo->done.end()) {
        rebuilt = found->second.second;
        break;
      }
    }
    if (at->depth == i + 1) {
      rebuilt = atPlace(*at);
      if (memo) memo->done.emplace(at.get(), std::make_pair(at, rebuilt));
      break;
    }
    below.push_back(at);
  }
  // Goes from the outermost link inwards, since each new link takes its depth, length and headEnd
  // from the finished one outside it.
  for (auto it = below.rbegin(); it != below.rend(); ++it) {
    rebuilt = std::make_shared<const Link>((*it)->key.str(), std::move(rebuilt));
    if (memo) memo->done.emplace(it->get(), std::make_pair(*it, rebuilt));
  }
  tail_ = std::move(rebuilt);
}

void AncestorKeys::insertAt(std::size_t i, std::unique_ptr<String> key, Rewrites* memo) {
  if (!key) return;
  if (i >= count()) {
    emplace(key->str());
    return;
  }
  const std::string k = key->str();
  Rewrite(i, memo, [&](const Link& old) {
    // The places before i stay; the key at i moves one place in.
    return std::make_shared<const Link>(old.key.str(), std::make_shared<const Link>(k, old.up));
  });
}

void AncestorKeys::placeAt(std::size_t i, std::unique_ptr<String> key, Rewrites* memo) {
  if (!key) return;
  if (i >= count()) {
    emplace(key->str());
    return;
  }
  const std::string k = key->str();
  Rewrite(i, memo, [&](const Link& old) { return std::make_shared<const Link>(k, old.up); });
}

void AncestorKeys::removeAt(std::size_t i, Rewrites* memo) {
  if (i >= count()) return;
  Rewrite(i, memo, [](const Link& old) { return old.up; });
}

std::string AncestorKeys::DottedHead(std::size_t n) const {
  // Also answers for an empty list, so tail_ is not null below.
  if (n >= DottedSize()) return Dotted();
  if (n > kQuickHead) return Dotted().substr(0, n);
  std::vector<const Link*> path;
  // Keys further in than headEnd start at or after kQuickHead, so they cannot reach the first n
  // characters.
  for (const Link* at = tail_->headEnd; at; at = at->up.get()) path.push_back(at);
  std::string out;
  out.reserve(n + 1);
  for (auto it = path.rbegin(); it != path.rend() && out.size() < n; ++it) {
    out += (*it)->key.str();
    out += '.';
  }
  // The last key may run past n: keys 12 and 3 with n = 2 give "12.", cut to "12".
  out.resize(n);
  return out;
}

std::string AncestorKeys::Dotted() const {
  std::string out;
  AppendDotted(out);
  return out;
}

void AncestorKeys::AppendDotted(std::string& out) const {
  // Lays down full stops, then writes the keys over them from the end: 1 and 12 make five stops,
  // "12" goes to place 2 and "1" to place 0.
  out.resize(out.size() + DottedSize(), '.');
  std::size_t end = out.size();
  for (const Link* at = tail_.get(); at; at = at->up.get()) {
    const std::string& key = at->key.str();
    end -= key.size() + 1;
    out.replace(end, key.size(), key);
  }
}


std::size_t AncestorKeys::UnsharedBytes() const {
  // A link made by make_shared sits in one block with its use counts.
  constexpr std::size_t kCounts = 2 * sizeof(long);
  std::size_t n = 0;
  // Walks by pointer to each Chain, because a copy would raise the use count being tested.
  for (const Chain* at = &tail_; *at && at->use_count() == 1; at = &(*at)->up) {
    const std::string& key = (*at)->key.str();
    n += sizeof(Link) + kCounts + (key.capacity() > 15 ? key.capacity() + 1 : 0);
  }
  return n;
}
