/*
 * Words the error for a file whose size falls short of its model's record. UnexpectedFileFormat
 * states the size found and the size needed, then asks OtherFamilyOfSize whether kRecordFamilies
 * holds another family with that very record size, and adds it as a hint.
 */
#include "document/record_families.h"

#include "document/document.h"

namespace qrv500::documents {

namespace {

// "521, 523 to 529": runs of consecutive numbers as their ends.
std::string ModelRuns(std::span<const int> models) {
  std::string text;
  for (std::size_t first = 0; first < models.size();) {
    // For 521, 523, 524 the first pass writes "521"; the second starts at 523, stops at 524 and
    // adds ", 523 to 524".
    std::size_t last = first;
    while (last + 1 < models.size() && models[last + 1] == models[last] + 1) ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(models[first]);
    if (last > first) text += " to " + std::to_string(models[last]);
    first = last + 1;
  }
  return text;
}

std::string SizeText(std::uintmax_t size) {
  if (size == 0) return "is empty";
  return "holds " + std::to_string(size) + (size == 1 ? " byte" : " bytes");
}

}  // namespace

std::string OtherFamilyOfSize(std::uintmax_t size, std::size_t own_record) {
  // Only an exact size matches: with own_record 204, 160 bytes give the strain gage family and 159
  // give nothing.
  for (const RecordFamily& family : kRecordFamilies)
    if (family.record_size == size && family.record_size != own_record)
      return "a " + std::string(family.name) + " document (" + ModelRuns(family.models) + ")";
  return {};
}

std::string UnexpectedFileFormat(const std::filesystem::path& path, std::uintmax_t size,
                                 int model_number, std::size_t record_size) {
  std::string text = std::string(kUnexpectedFileFormat) + " \"" + path.string() + "\" " + SizeText(size) +
                     ", too short for a " + std::to_string(model_number) + " document, whose record is " +
                     std::to_string(record_size) + " bytes.";
  if (const std::string other = OtherFamilyOfSize(size, record_size); !other.empty())
    text += " It is the size of " + other + ".";
  return text;
}

}  // namespace qrv500::documents
