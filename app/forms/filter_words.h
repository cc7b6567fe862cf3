// The words of the filter forms' lists and buttons, in list order (entry i = index i),
// as the documents' field tables give them.
#pragma once

#include <span>
#include <string_view>

#include "document/setting_words.h"

namespace kelvo::filter_words {

namespace words = qrv500::documents::words;

inline constexpr std::span<const std::string_view> kGain = words::kGain;
inline constexpr std::span<const std::string_view> kFilterType = words::kFilterType;
inline constexpr std::span<const std::string_view> kClockSource = words::kClockSource;
inline constexpr std::span<const std::string_view> kCoupling = words::kCoupling;
inline constexpr std::span<const std::string_view> kReference = words::kReference;
inline constexpr std::span<const std::string_view> kOutputChannel = words::kChannelNumber;
// After the model number: "521 Parallel", "521 Multiplex".
inline constexpr std::span<const std::string_view> kOwnOutputModes = words::kOwnOutputModes;
inline constexpr std::string_view kScopeOutputMode = words::kScopeOutputMode;

}  // namespace kelvo::filter_words
