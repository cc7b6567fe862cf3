/*
 * Turns the difference between two sets of line settings into one sentence. A table pairs each
 * setting with the function that words its value, and one walk over it fills two lists in step,
 * confirmed values in one and asked values in the other. The n-th item on both sides of the
 * sentence is therefore the same setting, and the table's order is the order of the words.
 */
#include "far_line_report.h"

#include <array>
#include <string_view>
#include <vector>

namespace qrv500::link {

namespace {

struct CodeWords {
  std::uint32_t code;
  std::string_view words;
};

constexpr std::array kParityWords{CodeWords{1, "no parity"}, CodeWords{2, "odd parity"},
                                  CodeWords{3, "even parity"}, CodeWords{4, "mark parity"},
                                  CodeWords{5, "space parity"}};
constexpr std::array kStopSizeWords{CodeWords{1, "1 stop bit"}, CodeWords{2, "2 stop bits"},
                                    CodeWords{3, "1.5 stop bits"}};
constexpr std::array kControlWords{CodeWords{1, "no flow control"},
                                   CodeWords{2, "XON/XOFF flow control"},
                                   CodeWords{3, "hardware flow control"}};

// A code that the table lacks keeps its number in the text, so nothing is hidden: parity 9 becomes
// "parity code 9".
template <std::size_t N>
std::string Coded(const std::array<CodeWords, N>& table, std::uint32_t code,
                  std::string_view unknown) {
  for (const CodeWords& entry : table)
    if (entry.code == code) return std::string(entry.words);
  return std::string(unknown) + " code " + std::to_string(code);
}

// One setting in words.
struct Setting {
  std::uint32_t FarLineSettings::*value;
  std::string (*words)(std::uint32_t);
};

// The lambdas capture nothing, which lets them convert to the plain function pointers of Setting
// and the table be constexpr.
constexpr std::array kSettings{
    Setting{&FarLineSettings::baud, [](std::uint32_t v) { return std::to_string(v) + " baud"; }},
    Setting{&FarLineSettings::data_size,
            [](std::uint32_t v) { return std::to_string(v) + " data bits"; }},
    Setting{&FarLineSettings::parity,
            [](std::uint32_t v) { return Coded(kParityWords, v, "parity"); }},
    Setting{&FarLineSettings::stop_size,
            [](std::uint32_t v) { return Coded(kStopSizeWords, v, "stop size"); }},
    Setting{&FarLineSettings::control,
            [](std::uint32_t v) { return Coded(kControlWords, v, "flow control"); }},
};

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The separator goes before each part but the first, "and" before the last: three parts give
    // "a, b and c", two give "a and b".
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

}  // namespace

std::string DescribeFarLineMismatch(const FarLineSettings& asked, const FarLineSettings& confirmed) {
  std::vector<std::string> got;
  std::vector<std::string> wanted;
  for (const Setting& setting : kSettings) {
    if (asked.*setting.value == confirmed.*setting.value) continue;
    got.push_back(setting.words(confirmed.*setting.value));
    wanted.push_back(setting.words(asked.*setting.value));
  }
  if (got.empty()) return {};
  return "the far end set its line to " + Joined(got) + " instead of " + Joined(wanted);
}

}  // namespace qrv500::link
