// A value from a file that the drivers cannot take, what the load put in its place, and
// both in the forms' words.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qrv500::documents {

class Document;
struct FieldEntry;

struct FieldCorrection {
  std::string_view field;      // the document member: "m_nGain"
  std::optional<int> channel;  // set for the per-channel fields
  double found;                // as the file held it (an int field's value exactly)
  double used;                 // what the load put in its place
  std::string name;            // the value as the form names it: "Channel 0 Gain"
  std::string problem;         // "12 is not a gain"
  std::string used_word;       // used as the form shows it: "1", "1.00", "AC"
};

// "Channel 0 Gain: 12 is not a gain; set to 1",
// "Channel 6 Filter Fc: 0.01 Hz is below 1.00 Hz; set to 1.00".
std::string DescribeCorrection(const FieldCorrection& correction);
// The same without what the load set, for a caller that refuses the file instead:
// "Channel 0 Gain: 12 is not a gain".
std::string DescribeProblem(const FieldCorrection& correction);

// What a load puts in place of the value of field on that channel of loaded, as the
// forms would: a switch read as "not 0 means on" becomes 1, a number beyond its limits
// the nearer limit (a cut-off the nearer end of the form's range), and a list index
// that has no entry the value of fresh, a document of the same model with its "New"
// values. nullopt when the field takes the value.
std::optional<FieldCorrection> CorrectionOf(const FieldEntry& field, const Document& loaded,
                                            int channel, const Document& fresh);

}  // namespace qrv500::documents
