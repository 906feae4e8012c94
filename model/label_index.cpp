/*
 * Sorts a document's blobs into groups that share a hierarchy label. Each label becomes a number
 * by interning its parts one after another in parts_, and that number, joined with the list
 * holding the blob, picks the group in groups_. Rebuild fills the maps from both lists, while
 * Apply moves single blobs between groups as edits are reported. The queries look the blob up by
 * address in groupOf_ and read its group's members.
 */
#include "label_index.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_set>

#include "document.h"
#include "edit.h"

namespace {

// Equal identifiers fall back to address order, through std::less because a plain < on unrelated
// pointers promises no order.
bool ByIdentifier(const TBlob* a, const TBlob* b) {
  return a->Id() != b->Id() ? a->Id() < b->Id() : std::less<const TBlob*>{}(a, b);
}

}  // namespace

std::string ShortLabel(const TBlob& blob, std::size_t most) {
  std::string label;
  AppendShortLabel(label, blob, most);
  return label;
}

// The limit covers only the ancestors' part: the blob's own key is appended whole, so the result
// can run past `most`.
void AppendShortLabel(std::string& out, const TBlob& blob, std::size_t most) {
  const AncestorKeys& keys = blob.Parentage();
  if (keys.DottedSize() <= most) keys.AppendDotted(out);
  else out.append(keys.DottedHead(most)) += '\x85';
  out += blob.Key().str();
}

// Starting from an empty map, "1" after 0 gets 1 and "2" after 1 gets 2; meeting either pair again
// returns the number it already has, and `next` goes unused.
std::uint32_t LabelIndex::Part(std::uint32_t before, std::string_view part) {
  std::string key(sizeof before + part.size(), '\0');
  std::memcpy(key.data(), &before, sizeof before);
  std::memcpy(key.data() + sizeof before, part.data(), part.size());
  const auto next = static_cast<std::uint32_t>(parts_.size() + 1);
  return parts_.try_emplace(std::move(key), next).first->second;
}

// The parts of `text` between its full stops, following the sequence `before`.
std::uint32_t LabelIndex::Parts(std::uint32_t before, std::string_view text) {
  for (;;) {
    const std::size_t dot = text.find('.');
    // With no full stop left, `dot` is npos and substr takes the whole rest, so an empty text
    // still counts as one empty part.
    before = Part(before, text.substr(0, dot));
    if (dot == std::string_view::npos) return before;
    text.remove_prefix(dot + 1);
  }
}

// The keys of the chain up to and including `link`, outermost first, as one sequence.
std::uint32_t LabelIndex::ChainNumber(const Link* link, Chains& chains) {
  std::vector<const Link*> path;
  std::uint32_t n = 0;
  // Climbs only to the nearest link already numbered, then numbers the links it passed, outermost
  // first, because each number builds on the one before. A null link gives 0.
  for (const Link* at = link; at; at = at->up.get()) {
    if (const auto known = chains.find(at); known != chains.end()) {
      n = known->second;
      break;
    }
    path.push_back(at);
  }
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    n = Parts(n, (*it)->key.str());
    chains.emplace(*it, n);
  }
  return n;
}

std::uint64_t LabelIndex::ListOf(const TBlob& blob) const { return &blob.HoldingList() == &doc_->FuncList ? 0 : 1; }

std::uint64_t LabelIndex::GroupOf(const TBlob& blob, std::uint64_t list, Chains& chains) {
  const std::uint32_t label = Parts(ChainNumber(blob.Parentage().InnermostLink(), chains), blob.Key().str());
  // The list sits above the label's 32 bits, so one label in both lists makes two groups: label 5
  // gives 5 for list 0 and 4294967301 for list 1.
  return list << 32 | label;
}

LabelIndex::Group* LabelIndex::Join(const TBlob& blob, std::uint64_t group) {
  Group& members = groups_[group];
  members.insert(std::lower_bound(members.begin(), members.end(), &blob, ByIdentifier), &blob);
  return &members;
}

void LabelIndex::Leave(const TBlob& blob, std::uint64_t group) {
  const auto it = groups_.find(group);
  if (it == groups_.end()) return;
  Group& members = it->second;
  // Found by address, since the blob's identifier may no longer match the place it was sorted
  // into.
  members.erase(std::remove(members.begin(), members.end(), &blob), members.end());
  if (members.empty()) groups_.erase(it);
}

void LabelIndex::Rebuild() {
  parts_.clear();
  groupOf_.clear();
  groups_.clear();
  groupOf_.reserve(doc_->FuncList.count() + doc_->ProcList.count());
  Chains chains;
  for (const std::uint64_t list : {0, 1})
    for (const TBlob& b : list == 0 ? doc_->FuncList : doc_->ProcList) {
      const std::uint64_t group = GroupOf(b, list, chains);
      Group& members = groups_[group];
      members.push_back(&b);
      groupOf_.emplace(&b, Place{group, &members});
    }
  for (auto& [group, members] : groups_)
    if (members.size() > 1) std::sort(members.begin(), members.end(), ByIdentifier);
}

std::vector<const TBlob*> LabelIndex::Apply(const TEditReport& step) {
  std::vector<const TBlob*> touched;
  if (step.what == TEditReport::What::Replaced) {
    // The blobs known are gone; whoever follows the diagram rebuilds.
    parts_.clear();
    groupOf_.clear();
    groups_.clear();
    return touched;
  }
  std::unordered_set<const TBlob*> seen;
  const auto note = [&](const TBlob* b) {
    if (seen.insert(b).second) touched.push_back(b);
  };
  const auto noteGroup = [&](std::uint64_t group) {
    if (const auto it = groups_.find(group); it != groups_.end())
      for (const TBlob* b : it->second) note(b);
  };
  for (const TBlob* b : step.removedBlobs) {
    const auto it = groupOf_.find(b);
    if (it == groupOf_.end()) continue;
    const std::uint64_t group = it->second.group;
    // The group number is copied out first, as erasing the entry ends `it`.
    groupOf_.erase(it);
    Leave(*b, group);
    noteGroup(group);
  }
  Chains chains;
  const auto follow = [&](const TBlob* b) {
    const std::uint64_t group = GroupOf(*b, ListOf(*b), chains);
    const auto [it, fresh] = groupOf_.try_emplace(b);
    if (!fresh) {
      // Left and joined again even within its group: its identifier may have changed.
      Leave(*b, it->second.group);
      noteGroup(it->second.group);
    }
    // The pointer is stored anew even when the group number is unchanged: Leave may have erased
    // the emptied group, and Join then creates another one.
    it->second = {group, Join(*b, group)};
    noteGroup(group);
  };
  for (const TBlob* b : step.createdBlobs) follow(b);
  for (const TBlob* b : step.changedBlobs) follow(b);
  // Sequences of labels no blob carries any more pile up over a long session.
  if (parts_.size() > 8 * groupOf_.size() + 4096) Rebuild();
  return touched;
}

const LabelIndex::Group* LabelIndex::GroupHolding(const TBlob& blob) const {
  const auto at = groupOf_.find(&blob);
  return at == groupOf_.end() ? nullptr : at->second.members;
}

LabelIndex::Fellows LabelIndex::FellowsOf(const TBlob& blob) const {
  const Group* g = GroupHolding(blob);
  if (!g || g->size() < 2) return {nullptr, g ? g->size() : 0};
  // Members are sorted, so the lowest other is the second one when the blob itself comes first,
  // and otherwise the first.
  return {(*g)[0] == &blob ? (*g)[1] : (*g)[0], g->size()};
}

std::size_t LabelIndex::Sharing(const TBlob& blob) const {
  const Group* g = GroupHolding(blob);
  return g ? g->size() : 0;
}

const TBlob* LabelIndex::FirstOther(const TBlob& blob) const {
  if (const Group* g = GroupHolding(blob))
    for (const TBlob* b : *g)
      if (b != &blob) return b;
  return nullptr;
}

std::vector<const TBlob*> LabelIndex::Others(const TBlob& blob) const {
  std::vector<const TBlob*> others;
  if (const Group* g = GroupHolding(blob))
    for (const TBlob* b : *g)
      if (b != &blob) others.push_back(b);
  return others;
}
