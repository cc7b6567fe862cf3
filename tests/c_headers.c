/* Compiled as C: every public header must be usable from C. */
#include "qrv500wcom.h"
#include "qrv52xw.h"
#include "qrv53xw.h"
#include "qrv540w.h"
#include "qrv500_status.h"

_Static_assert(QRV500_STATUS_CHASSIS_ERROR(32) == QRV500_STATUS_INVALID_COMMAND,
               "the drivers' refusal is the chassis's Invalid Command");

int main(void) {
  /* Referencing one export of each library proves the C declarations link. */
  int (*const exports[])(void) = {TerminateQRV500Communication};
  int (*const filter)(int, int, int, int *) = Get52xPacerClock;
  int (*const strain)(int, int, int) = Program53xResetAutoCal;
  int (*const mux)(int) = Program540DiagnosticMode;
  return (exports[0] && filter && strain && mux) ? 0 : 1;
}
