// A setting stored in a field of each channel as one of a few patterns, chosen by the
// setting's index (gain index, excitation voltage index, shunt index...).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "module_arithmetic/bit_field.h"

namespace qrv500::strain {

template <std::size_t Bits, std::size_t Channels, std::size_t Indexes>
struct IndexedSetting {
  std::array<driver::ScatteredField<Bits>, Channels> fields;
  std::array<std::uint32_t, Indexes> patterns;  // the field's value, by index

  static constexpr bool IsChannel(int channel) {
    return channel >= 0 && channel < static_cast<int>(Channels);
  }
  static constexpr bool IsIndex(int index) {
    return index >= 0 && index < static_cast<int>(Indexes);
  }

  constexpr std::uint32_t Mask(int channel) const { return fields[channel].Mask(); }
  // The bits of every channel.
  constexpr std::uint32_t Mask() const {
    std::uint32_t mask = 0;
    for (const auto& field : fields) mask |= field.Mask();
    return mask;
  }

  // word with the channel's field holding the pattern of index; other bits unchanged.
  constexpr std::uint32_t Place(std::uint32_t word, int channel, int index) const {
    return fields[channel].Place(word, patterns[index]);
  }

  // The index whose pattern the channel's field holds, or nullopt when it holds none.
  constexpr std::optional<int> Decode(std::uint32_t word, int channel) const {
    const std::uint32_t value = fields[channel].Get(word);
    for (std::size_t index = Indexes; index-- > 0;)
      if (patterns[index] == value) return static_cast<int>(index);
    return std::nullopt;
  }

  // For static_assert: positions inside the word, channels apart, patterns distinct
  // and each fitting its field.
  constexpr bool IsWellFormed() const {
    std::uint32_t taken = 0;
    for (const auto& field : fields) {
      for (std::uint8_t position : field.positions)
        if (position >= 32) return false;
      if ((taken & field.Mask()) != 0) return false;
      taken |= field.Mask();
    }
    for (std::size_t i = 0; i < Indexes; ++i) {
      if (patterns[i] >> Bits != 0) return false;
      for (std::size_t j = 0; j < i; ++j)
        if (patterns[i] == patterns[j]) return false;
    }
    return true;
  }
};

}  // namespace qrv500::strain
