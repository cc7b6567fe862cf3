// The words the module forms show for each setting index, in list order.
#pragma once

#include <array>
#include <string_view>

namespace qrv500::cli::words {

inline constexpr std::array<std::string_view, 10> kGain{
    "1", "2", "5", "10", "20", "50", "100", "200", "500", "1000"};
inline constexpr std::array<std::string_view, 2> kFilterType{"Elliptic", "Linear Phase"};
inline constexpr std::array<std::string_view, 12> kClockSource{
    "Clock 0", "Clock 1", "Clock 2", "Clock 3", "Clock 4", "Clock 5", "Clock 6", "Clock 7",
    "External Clock 0", "External Clock 1", "External Clock 2", "External Clock 3"};
inline constexpr std::array<std::string_view, 2> kCoupling{"DC", "AC"};
inline constexpr std::array<std::string_view, 2> kReference{"Ground", "-2.5V"};
inline constexpr std::array<std::string_view, 4> kExcitationVolts{"2", "2.5", "5", "10"};
inline constexpr std::array<std::string_view, 3> kCalibrationShunt{"Off", "High", "Low"};
inline constexpr std::array<std::string_view, 2> kSwitch{"Off", "On"};

// Output connector buttons: the first two carry the model number ("521 Parallel").
inline constexpr std::array<std::string_view, 2> kOwnOutputModes{" Parallel", " Multiplex"};
inline constexpr std::string_view kScopeOutputMode = "540 Scope";

}  // namespace qrv500::cli::words
