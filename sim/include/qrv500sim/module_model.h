// The module models that the chassis knows: model number, the type code that frames
// carry, and the family whose register map the module answers with.
#pragma once

#include <cstdint>
#include <optional>

#include "qrv500sim/register_map.h"

namespace qrv500::sim {

struct ModelInfo {
  int number;
  std::uint8_t type_code;
  Family family;
};

inline constexpr ModelInfo kModels[] = {
    {521, 12, Family::kFilter},     {523, 14, Family::kFilter},
    {524, 15, Family::kFilter},     {525, 16, Family::kFilter},
    {526, 17, Family::kFilter},     {527, 18, Family::kFilter},
    {528, 19, Family::kFilter},     {529, 20, Family::kFilter},
    {531, 24, Family::kStrainGage}, {532, 25, Family::kStrainGage},
    {533, 26, Family::kStrainGage}, {534, 27, Family::kStrainGage},
    {540, 4, Family::kScopeMultiplexer},
};

// The scope multiplexer and the production diagnostics belong to the chassis: they
// answer at board 0 under this model, whatever sits in the slots.
inline constexpr int kScopeMultiplexerModel = 540;
inline constexpr std::uint8_t kScopeMultiplexerBoard = 0;

const ModelInfo* FindModel(int number);
const ModelInfo* FindModelByType(std::uint8_t type_code);

}  // namespace qrv500::sim
