/*
 * Looks up entries of the kModels table by model number or type code, returning a pointer into the
 * table or null.
 */
#include "qrv500sim/module_model.h"

namespace qrv500::sim {

const ModelInfo* FindModel(int number) {
  for (const ModelInfo& model : kModels)
    if (model.number == number) return &model;
  return nullptr;
}

const ModelInfo* FindModelByType(std::uint8_t type_code) {
  for (const ModelInfo& model : kModels)
    if (model.type_code == type_code) return &model;
  return nullptr;
}

}  // namespace qrv500::sim
