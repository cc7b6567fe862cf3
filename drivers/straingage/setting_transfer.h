// Program and Get of one indexed setting through its register image: the pattern
// shared by the channel settings of the module.
#pragma once

#include <cstddef>
#include <cstdint>

#include "indexed_setting.h"
#include "qrv53xw.h"
#include "register_image.h"

namespace qrv500::strain {

using driver::ModuleAddress;
using driver::RegisterImage;

// What a read leaves in the register's image (the registers differ).
enum class ImageAfterRead {
  kWholeWord,    // the register as read
  kSettingBits,  // only the read setting's bits, all others 0
  kUnchanged,
};

// Places index into the channel's field of the image and sends the whole register.
// QRV53X_INVALID_ARGUMENT, nothing sent, for a channel or index out of range.
template <std::size_t Bits, std::size_t Channels, std::size_t Indexes>
int ProgramSetting(const ModuleAddress& module, RegisterImage& image,
                   const IndexedSetting<Bits, Channels, Indexes>& setting, int channel, int index) {
  if (!setting.IsChannel(channel) || !setting.IsIndex(index)) return QRV53X_INVALID_ARGUMENT;
  return image.Program(module, setting.Place(image.value, channel, index));
}

// Reads the register and stores the channel's index in *index; a field that holds no
// pattern leaves *index alone. On failure neither the image nor *index changes.
template <std::size_t Bits, std::size_t Channels, std::size_t Indexes>
int GetSetting(const ModuleAddress& module, RegisterImage& image,
               const IndexedSetting<Bits, Channels, Indexes>& setting, int channel,
               ImageAfterRead after, int* index) {
  if (!setting.IsChannel(channel)) return QRV53X_INVALID_ARGUMENT;
  std::uint64_t read = 0;
  const int status = driver::ReadModuleRegister(module, image.reg, read);
  if (status != qrv500::kStatusOk) return status;
  const auto word = static_cast<std::uint32_t>(read);
  if (after == ImageAfterRead::kWholeWord) image.value = word;
  if (after == ImageAfterRead::kSettingBits) image.value = word & setting.Mask(channel);
  if (const auto decoded = setting.Decode(word, channel)) *index = *decoded;
  return qrv500::kStatusOk;
}

}  // namespace qrv500::strain
