#pragma once
// Which blobs carry the hierarchy label of another blob of their hierarchy (the list
// holding them). Keys never follow the geometry, so labels repeat as blobs move and
// containers go: moving 1.1.1 out to the top level gives a second "1".
//
// Labels are told apart by their text: "1.2.3" is the label of the key 3 under the keys
// 1 and 2, and of the key "2.3" under 1 as well. Each label is known by a number made
// from its parts between full stops, worked out along the chains of ancestors' keys
// that nested blobs share, so that a nest thousands deep costs a key a blob and not a
// whole label.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "ancestor_keys.h"

class Document;
class TBlob;
struct TEditReport;

// The blob's hierarchy label ("1.2.3"); past `most` characters of its ancestors' keys,
// those first characters, an ellipsis (Windows-1252) and its own key.
std::string ShortLabel(const TBlob& blob, std::size_t most = 60);
// The same, after what `out` holds.
void AppendShortLabel(std::string& out, const TBlob& blob, std::size_t most = 60);

class LabelIndex {
 public:
  explicit LabelIndex(const Document& doc) : doc_(&doc) {}

  // Everything anew from the document.
  void Rebuild();
  // Follows a step as the history reports it. Answers the blobs in the diagram whose
  // fellows (the blobs sharing their label) may have changed, each once: those the
  // step created or changed, and those that share or shared a label with them.
  std::vector<const TBlob*> Apply(const TEditReport& step);

  // How many blobs carry the blob's label, itself included: 1 when the label is its
  // own, 0 for a blob the index does not know.
  std::size_t Sharing(const TBlob& blob) const;
  // Of the others carrying its label, the one with the lowest identifier; null when none.
  const TBlob* FirstOther(const TBlob& blob) const;
  // Both at once.
  struct Fellows {
    const TBlob* first = nullptr;
    std::size_t sharing = 0;
  };
  Fellows FellowsOf(const TBlob& blob) const;
  // The others carrying its label, by identifier.
  std::vector<const TBlob*> Others(const TBlob& blob) const;

 private:
  using Link = AncestorKeys::Link;
  using Group = std::vector<const TBlob*>;  // by identifier, then by address
  // What one look at the diagram learns of the chains of ancestors' keys: it holds
  // while the document stands still (it knows the chains by their links' addresses).
  using Chains = std::unordered_map<const Link*, std::uint32_t>;

  std::uint32_t Part(std::uint32_t before, std::string_view part);
  std::uint32_t Parts(std::uint32_t before, std::string_view text);
  std::uint32_t ChainNumber(const Link* link, Chains& chains);
  // Of the blob held by list `list` (0 Functions, 1 Processes).
  std::uint64_t GroupOf(const TBlob& blob, std::uint64_t list, Chains& chains);
  std::uint64_t ListOf(const TBlob& blob) const;
  Group* Join(const TBlob& blob, std::uint64_t group);
  void Leave(const TBlob& blob, std::uint64_t group);
  const Group* GroupHolding(const TBlob& blob) const;

  const Document* doc_;
  // Each sequence of parts met so far, as the number of the sequence before its last
  // part (four bytes) followed by that part, numbered from 1; 0 is the empty sequence.
  std::unordered_map<std::string, std::uint32_t> parts_;
  // Each blob's group: its list (0 Functions, 1 Processes) and its label's number, and
  // the group's members (the map's values stay where they are).
  struct Place {
    std::uint64_t group = 0;
    Group* members = nullptr;
  };
  std::unordered_map<const TBlob*, Place> groupOf_;
  std::unordered_map<std::uint64_t, Group> groups_;
};
