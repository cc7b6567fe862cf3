/*
 * Gives every caller the same process-wide images, built on first call.
 */
#include "register_images.h"

namespace qrv500::filter {

RegisterImages& Images() {
  static RegisterImages images;
  return images;
}

}  // namespace qrv500::filter
