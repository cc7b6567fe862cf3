// The words of the filter forms' lists and buttons, in list order (entry i = index i).
// The one place where the forms take them from the shared word table.
#pragma once

#include <span>
#include <string_view>

#include "../../cli/setting_words.h"

namespace kelvo::filter_words {

inline constexpr std::span<const std::string_view> kGain = qrv500::cli::words::kGain;
inline constexpr std::span<const std::string_view> kFilterType = qrv500::cli::words::kFilterType;
inline constexpr std::span<const std::string_view> kClockSource =
    qrv500::cli::words::kClockSource;
inline constexpr std::span<const std::string_view> kCoupling = qrv500::cli::words::kCoupling;
inline constexpr std::span<const std::string_view> kReference = qrv500::cli::words::kReference;
// After the model number: "521 Parallel", "521 Multiplex".
inline constexpr std::span<const std::string_view> kOwnOutputModes =
    qrv500::cli::words::kOwnOutputModes;
inline constexpr std::string_view kScopeOutputMode = qrv500::cli::words::kScopeOutputMode;

}  // namespace kelvo::filter_words
