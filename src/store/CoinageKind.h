#pragma once
// The coinage kind of a coin (the coin record's `exists`): the grades it was
// struck in. A proof grade's code begins "PR", an uncirculated grade's "MS"
// or "UNC".

#include <string_view>

namespace store {

enum CoinageKind : int {
  kAllGrades = 0,
  kProofOnly = 1,
  kAllButProof = 2,
  kUncirculatedOnly = 3,
  kUncirculatedAndProof = 4,
};

// Whether a coin of coinage kind `kind` was struck in the grade with this
// code; the coin grid and the price grid black out the other cells, and the
// entry window does not offer them. An unknown kind counts as every grade.
inline bool struckInGrade(int kind, std::string_view code) {
  const bool proof = code.starts_with("PR");
  const bool unc = code.starts_with("MS") || code.starts_with("UNC");
  switch (kind) {
    case kProofOnly: return proof;
    case kAllButProof: return !proof;
    case kUncirculatedOnly: return unc;
    case kUncirculatedAndProof: return unc || proof;
    default: return true;
  }
}

}  // namespace store
