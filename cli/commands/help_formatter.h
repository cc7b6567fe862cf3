#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace qrv500::cli {

// The parser's own help puts what a flag excludes on its name line ("--simulate Excludes:
// --device"), where it reads as part of the option; this one says it after the text.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override;
  std::string make_option_desc(const CLI::Option* option) const override;
};

}  // namespace qrv500::cli
