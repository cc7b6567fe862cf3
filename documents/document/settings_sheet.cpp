/*
 * Lays a document's settings out as lines of text. TextBuilder walks the family's field table in
 * order: a module field becomes a labelled line, and the first channel field puts the whole
 * channel table in its place. The constructor measures the labels before Build writes a line, and
 * Build appends to the builder's own lines_, so a builder serves for one Build.
 */
#include "document/settings_sheet.h"

#include <algorithm>

#include "document/field_table.h"

namespace qrv500::documents {
namespace {

constexpr std::size_t kColumnGap = 2;
constexpr std::string_view kChannelHeading = "Channel";

std::string Padded(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

std::string Trimmed(std::string line) {
  // On a line of spaces alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // line goes.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

class TextBuilder {
 public:
  TextBuilder(const Document& document)
      : document_(document), family_(document.FieldTable()) {
    for (const FieldEntry& field : family_.fields)
      if (field.scope == FieldScope::kModule)
        label_width_ = std::max(label_width_, Heading(field).size() + kColumnGap);
  }

  std::vector<std::string> Build() {
    lines_.push_back(std::string(document_.Identity().caption));
    // Keeps later channel fields from adding the table again; a module field after them still gets
    // its line, below the table.
    bool table_done = false;
    for (const FieldEntry& field : family_.fields) {
      if (field.scope == FieldScope::kModule) {
        AddSetting(field);
      } else if (!table_done) {
        AddChannelTable();
        table_done = true;
      }
    }
    return lines_;
  }

 private:
  void AddSetting(const FieldEntry& field) {
    lines_.push_back(Padded(Heading(field), label_width_) +
                     WordOf(field.kind, document_, 0, field.get(document_, 0)));
  }

  void AddChannelTable() {
    // Row 0 holds the headings and row channel + 1 that channel's values. Each field adds one cell
    // to every row, so the rows stay equally long and widths, sized from row 0, fits them all.
    std::vector<std::vector<std::string>> rows{{std::string(kChannelHeading)}};
    for (int channel = 0; channel < family_.channels; ++channel)
      rows.push_back({std::to_string(channel)});
    for (const FieldEntry& field : family_.fields) {
      if (field.scope != FieldScope::kChannel) continue;
      rows[0].push_back(Heading(field));
      for (int channel = 0; channel < family_.channels; ++channel)
        rows[static_cast<std::size_t>(channel) + 1].push_back(
            WordOf(field.kind, document_, channel, field.get(document_, channel)));
    }
    std::vector<std::size_t> widths(rows[0].size(), 0);
    for (const auto& row : rows)
      for (std::size_t column = 0; column < row.size(); ++column)
        widths[column] = std::max(widths[column], row[column].size() + kColumnGap);
    lines_.emplace_back();
    for (const auto& row : rows) {
      std::string line;
      for (std::size_t column = 0; column < row.size(); ++column)
        line += Padded(row[column], widths[column]);
      // The last column is padded like the others, so its spaces are cut here.
      lines_.push_back(Trimmed(line));
    }
    lines_.emplace_back();
  }

  const Document& document_;
  const FamilyFieldTable& family_;
  std::size_t label_width_ = 0;
  std::vector<std::string> lines_;
};

}  // namespace

std::vector<std::string> SettingsSheetLines(const Document& document) {
  return TextBuilder(document).Build();
}

std::string SettingsSheet(const Document& document) {
  std::string sheet;
  for (const std::string& line : SettingsSheetLines(document)) sheet += line + '\n';
  return sheet;
}

}  // namespace qrv500::documents
