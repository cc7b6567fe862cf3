#include "commands/help_formatter.h"

#include <algorithm>
#include <vector>

namespace qrv500::cli {
namespace {

bool IsPlainFlag(const CLI::Option* option) {
  return option->get_expected_max() == 0 && option->get_option_text().empty();
}

}  // namespace

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
  // A flag's name line would hold only its needs and exclusions.
  return IsPlainFlag(option) ? std::string() : CLI::Formatter::make_option_opts(option);
}

std::string HelpFormatter::make_option_desc(const CLI::Option* option) const {
  std::string text = CLI::Formatter::make_option_desc(option);
  if (!IsPlainFlag(option) || option->get_excludes().empty()) return text;
  std::vector<std::string> names;
  for (const CLI::Option* excluded : option->get_excludes()) names.push_back(excluded->get_name());
  std::sort(names.begin(), names.end());  // a set of pointers has no stable order
  text += " (not with ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text + ")";
}

}  // namespace qrv500::cli
