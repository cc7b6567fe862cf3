// The Same commands: channel 0's setting for every channel.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace qrv500::documents {

template <class T, std::size_t N>
void CopyChannel0ToAll(std::array<T, N>& per_channel) {
  std::fill(per_channel.begin() + 1, per_channel.end(), per_channel[0]);
}

}  // namespace qrv500::documents
