/*
 * Keeps one compile-time row per module model, tying its file type strings and form factory to its
 * dialog size and Same command ids. Form code looks up a whole row by model number, while document
 * code sees only the template part, copied into a second list in the same order. A new model needs
 * just a new row, as the second list is derived from the first. Both tables are constants, so the
 * pointers and spans given out stay valid while the program runs.
 */
#include "modules/module_table.h"

#include <algorithm>
#include <array>

#include "modules/filter/filter_form.h"
#include "modules/strain_gage/strain_gage_form.h"

namespace kelvo {

namespace {

// One factory serves the eight filter rows: the form it makes reads its model from the owner's
// document, so no model number has to be passed.
constexpr auto* kFilter = &MakeFilterForm;
constexpr auto* kStrainGage = &MakeStrainGageForm;

// clang-format off
constexpr std::array kModules = {
    ModuleRow{{115, 521, "QRV-521 Multi-channel Low-pass Filter", "QRV-521 Files (*.521)",
               "Kelvo500-521.Document", "Kelvora500-QRV521 Document", kFilter},
              369, 259, {32775, 32776, 32777}},
    ModuleRow{{116, 523, "QRV-523 Multi-channel Low-pass Filter", "QRV-523 Files (*.523)",
               "Kelvo500-523.Document", "Kelvora500-QRV523 Document", kFilter},
              363, 257, {32778, std::nullopt, 32779}},
    ModuleRow{{117, 524, "QRV-524 Multi-channel Low-pass Filter", "QRV-524 Files (*.524)",
               "Kelvo500-524.Document", "Kelvora500-QRV524 Document", kFilter},
              363, 257, {32780, std::nullopt, 32781}},
    ModuleRow{{118, 525, "QRV-525 Multi-channel Low-pass Filter", "QRV-525 Files (*.525)",
               "Kelvo500-525.Document", "Kelvora500-QRV525 Document", kFilter},
              363, 257, {32782, std::nullopt, 32783}},
    ModuleRow{{119, 526, "QRV-526 Multi-channel Low-pass Filter", "QRV-526 Files (*.526)",
               "Kelvo500-526.Document", "Kelvora500-QRV526 Document", kFilter},
              363, 257, {32784, std::nullopt, 32785}},
    ModuleRow{{120, 527, "QRV-527 Multi-channel Low-pass Filter", "QRV-527 Files (*.527)",
               "Kelvo500-527.Document", "Kelvora500-QRV527 Document", kFilter},
              363, 257, {32786, std::nullopt, 32787}},
    ModuleRow{{121, 528, "QRV-528 Multi-channel Low-pass Filter", "QRV-528 Files (*.528)",
               "Kelvo500-528.Document", "Kelvora500-QRV528 Document", kFilter},
              363, 257, {32788, std::nullopt, 32790}},
    ModuleRow{{122, 529, "QRV-529 Multi-channel Low-pass Filter", "QRV-529 Files (*.529)",
               "Kelvo500-529.Document", "Kelvora500-QRV529 Document", kFilter},
              363, 257, {32791, std::nullopt, 32792}},
    ModuleRow{{123, 531, "QRV-531 Multi-channel Strain Gage Controller", "QRV-531 Files (*.531)",
               "Kelvo500-531.Document", "Kelvora500-QRV531 Document", kStrainGage},
              364, 255, {32793, std::nullopt, std::nullopt}},
    ModuleRow{{124, 532, "QRV-532 Multi-channel Strain Gage Controller", "QRV-532 Files (*.532)",
               "Kelvo500-532.Document", "Kelvora500-QRV532 Document", kStrainGage},
              364, 255, {32794, std::nullopt, std::nullopt}},
    // "Fles" and "Kelv500" are the registered strings of these two types.
    ModuleRow{{125, 533, "QRV-533 Multi-channel Strain Gage Controller", "QRV-533 Fles (*.533)",
               "Kelv500-533.Document", "Kelvora500-QRV533 Document", kStrainGage},
              364, 255, {32795, std::nullopt, std::nullopt}},
    ModuleRow{{126, 534, "QRV-534 Multi-channel Strain Gage Controller", "QRV-534 Fles (*.534)",
               "Kelv500-534.Document", "Kelvora500-QRV534 Document", kStrainGage},
              364, 255, {32796, std::nullopt, std::nullopt}},
};
// clang-format on

// The documents see the rows' templates as one list.
constexpr auto kTemplates = [] {
  // The size comes from kModules, so the list grows with the table. Index i is the same model in
  // both: the 531, the ninth row, is at index 8 in each.
  std::array<DocumentTemplate, kModules.size()> templates{};
  for (std::size_t i = 0; i < kModules.size(); ++i) templates[i] = kModules[i].document_template;
  return templates;
}();

}  // namespace

// Scans the rows in order and gives nullptr for a number without a row: 524 stops at the third
// row, 522 matches none. FilterForm and its dialog template dereference the result at once, so
// their models must stay in the table.
const ModuleRow* FindModuleRow(int model_number) {
  const auto found = std::find_if(kModules.begin(), kModules.end(), [&](const ModuleRow& row) {
    return row.document_template.model_number == model_number;
  });
  // The end test has to come first, as the end iterator must not be dereferenced.
  return found == kModules.end() ? nullptr : &*found;
}

// These are copies, so an entry's address differs from that of the same template inside its
// ModuleRow. Compare model numbers, not pointers.
std::span<const DocumentTemplate> DocumentTemplates() { return kTemplates; }

// Calls the overload that takes a list, so this is no recursion; that overload does the search.
const DocumentTemplate* FindTemplate(int model_number) {
  return FindTemplate(kTemplates, model_number);
}

const DocumentTemplate* FindTemplateForPath(const QString& path) {
  return FindTemplateForPath(kTemplates, path);
}

}  // namespace kelvo
