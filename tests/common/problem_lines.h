/*
 * Hands out one read-only list of expected message texts, in a fixed order.
 */
#pragma once
// The problems of tests/app/data/problems.tsy (each once), as the check lists them.
#include <string>
#include <vector>

inline const std::vector<std::string>& ProblemLines() {
  // Built on the first call and kept afterwards, so the returned reference stays valid. A problem
  // between two blobs takes two lines, one from each side, as with Process 1 and Process 2.
  static const std::vector<std::string> lines{
      "Function 2 \"Depot\": same label as Function 2 \"Office\"",
      "Function 2 \"Office\": same label as Function 2 \"Depot\"",
      "Process 1 \"Order\": overlaps Process 2 \"Ship\", neither inside the other",
      "Process 2 \"Ship\": overlaps Process 1 \"Order\", neither inside the other",
      "Edge 1 \"flow\": the end is free",
      "Edge 2 \"feed\": the start is on a Function blob that no longer exists",
      "Edge 3: no name",
      "Function 1.2: no name",
      "Function 3 \"Store\": overlaps Process 3 \"Bill\"",
      "Process 3 \"Bill\": overlaps Function 3 \"Store\"",
  };
  return lines;
}
