// The output register: connector routing and BITE share one image.
#include "output_register.h"
#include "qrv53xw.h"
#include "register_image.h"
#include "register_map.h"

using namespace qrv500::strain;
using qrv500::driver::ModuleAddress;
using qrv500::driver::RegisterImage;
namespace driver = qrv500::driver;
namespace output = qrv500::driver::output_register;

namespace {

// Routing and BITE must share this object, because each send writes the whole register and takes
// the other group's bits from here.
RegisterImage output_image{kOutputRegister};

}  // namespace

int Program53xOutputMUX(int chassis_address, int board_number, int module_type, int mode,
                        int channel) {
  // Both arguments are tested before the image is touched, so a refused call changes nothing in
  // it.
  if (!output::IsMode(mode) || !output::IsOutputChannel(channel)) return QRV53X_INVALID_ARGUMENT;
  // Starts from the current image to keep its BITE bits. These are 0 until something sets them, so
  // read the register first to preserve a module's own BITE state.
  return output_image.Program({chassis_address, board_number, module_type},
                              output::PlaceRouting(output_image.value, mode, channel));
}

int Get53xOutputMUX(int chassis_address, int board_number, int module_type, int* mode,
                    int* channel) {
  // Mode and channel are decoded from this single read, so they belong together.
  const int status = output_image.Refresh({chassis_address, board_number, module_type});
  if (status != qrv500::kStatusOk) return status;
  *mode = output::DecodeMode(output_image.value);
  *channel = output::DecodeOutputChannel(output_image.value);
  return qrv500::kStatusOk;
}

int Program53xBite(int chassis_address, int board_number, int module_type, int enable, int selector,
                   int channel) {
  // The test applies even when enable is 0, so switching BITE off still needs a valid selector and
  // channel.
  if (!output::IsSelector(selector) || !output::IsBiteChannel(channel))
    return QRV53X_INVALID_ARGUMENT;
  return output_image.Program({chassis_address, board_number, module_type},
                              output::PlaceBite(output_image.value, enable, selector, channel));
}

int Get53xBite(int chassis_address, int board_number, int module_type, int* enable, int* selector,
               int* channel) {
  const int status = output_image.Refresh({chassis_address, board_number, module_type});
  if (status != qrv500::kStatusOk) return status;
  // Empty when BITE is off, which is what *enable reports.
  const auto bite = output::DecodeBite(output_image.value);
  *enable = bite ? 1 : 0;
  // With BITE off, the caller's selector and channel keep their old values, so look at *enable
  // before using them.
  if (bite) {
    *selector = bite->selector;
    *channel = bite->channel;
  }
  return qrv500::kStatusOk;
}
