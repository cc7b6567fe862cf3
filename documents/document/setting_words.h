// The words that the module forms show for each setting index, in list order: entry i of
// a list is index i. The forms fill their lists and buttons from here, and the tools
// print the same words.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qrv500::documents::words {

inline constexpr std::array<std::string_view, 10> kGain{
    "1", "2", "5", "10", "20", "50", "100", "200", "500", "1000"};
inline constexpr std::array<std::string_view, 2> kFilterType{"Elliptic", "Linear Phase"};
// Not every channel may use every source: the filter form leaves the others' entries empty.
inline constexpr std::array<std::string_view, 12> kClockSource{
    "Clock 0", "Clock 1", "Clock 2", "Clock 3", "Clock 4", "Clock 5", "Clock 6", "Clock 7",
    "External Clock 0", "External Clock 1", "External Clock 2", "External Clock 3"};
inline constexpr std::array<std::string_view, 2> kCoupling{"DC", "AC"};
inline constexpr std::array<std::string_view, 2> kReference{"Ground", "-2.5V"};
inline constexpr std::array<std::string_view, 4> kExcitationVolts{"2", "2.5", "5", "10"};
inline constexpr std::array<std::string_view, 3> kCalibrationShunt{"Off", "High", "Low"};
// Check boxes (BITE enable, excitation enable, bypass, automatic zero choice).
inline constexpr std::array<std::string_view, 2> kSwitch{"Off", "On"};
// The output connector channel list: the filter form offers all eight, the strain gage
// form the first four.
inline constexpr std::array<std::string_view, 8> kChannelNumber{"0", "1", "2", "3",
                                                                 "4", "5", "6", "7"};

// Output connector buttons: the first two carry the form's model number.
inline constexpr std::array<std::string_view, 2> kOwnOutputModes{" Parallel", " Multiplex"};
inline constexpr std::string_view kScopeOutputMode = "540 Scope";
inline constexpr int kOutputModes = static_cast<int>(kOwnOutputModes.size()) + 1;

// "521 Parallel", "521 Multiplex", "540 Scope" for model 521; mode outside 0 to 2: "".
inline std::string OutputModeWord(int model_number, int mode) {
  if (mode == kOutputModes - 1) return std::string(kScopeOutputMode);
  if (mode < 0 || mode >= kOutputModes) return {};
  return std::to_string(model_number) + std::string(kOwnOutputModes[static_cast<std::size_t>(mode)]);
}

}  // namespace qrv500::documents::words
