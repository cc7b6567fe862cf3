// A value from a file that the drivers cannot take, what the load put in its place, and
// both in the forms' words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qrv500::documents {

class Document;
struct FieldEntry;

struct FieldCorrection {
  std::string_view field;      // the document member: "m_nGain"; empty for bytes after the record
  std::optional<int> channel;  // set for the per-channel fields
  double found;                // as the file held it (an int field's value exactly)
  double used;                 // what the load put in its place
  std::string name;            // the value as the form names it: "Channel 0 Gain"
  std::string problem;         // "12 is not a gain"
  std::string outcome;         // what the load did: "set to 1", "set to AC", "left out"
};

// "Channel 0 Gain: 12 is not a gain; set to 1",
// "Channel 6 Filter Fc: 0.01 Hz is below 0.3814697265625 Hz; set to 0.3814697265625",
// "3 bytes after the 204-byte record; left out",
// "44 bytes after the 160-byte record, in a file the size of a filter document (521, 523
// to 529); left out".
std::string DescribeCorrection(const FieldCorrection& correction);
// The same without what the load did, for a caller that refuses the file instead:
// "Channel 0 Gain: 12 is not a gain".
std::string DescribeProblem(const FieldCorrection& correction);

// False for the bytes after the record, which reach no module: a program or verify from
// the file sends exactly what it would send without them.
inline bool ReplacesAValue(const FieldCorrection& correction) { return !correction.field.empty(); }

// What a file longer than its record holds past it, which no field takes: extra bytes;
// a file the size of the other family's record says so.
FieldCorrection BytesAfterRecord(std::uintmax_t extra, std::size_t record);

// What a load puts in place of the value of field on that channel of loaded, as the
// forms would: a switch read as "not 0 means on" becomes 1, a number beyond its limits
// the nearer limit (a cut-off the nearer end of what the module takes, the range that
// decides whether the document keeps it, so the report names the limit it applies;
// the forms hold their narrower ranges on OK), and a list index
// that has no entry the value of fresh, a document of the same model with its "New"
// values. nullopt when the field takes the value.
std::optional<FieldCorrection> CorrectionOf(const FieldEntry& field, const Document& loaded,
                                            int channel, const Document& fresh);

}  // namespace qrv500::documents
