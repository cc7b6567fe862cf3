/*
 * qrv540w: the chassis's QRV-540 scope multiplexer and its production diagnostics.
 *
 * Every command goes to board 0, module type 4. Every function returns 0 for success
 * or a negative status code.
 */
#ifndef QRV540W_H
#define QRV540W_H

#include "qrv500_api.h"

QRV500_EXTERN_C_BEGIN

QRV500_API int Program540MuxSyncEnable(int chassis_address, int enable);               /* @1 */
QRV500_API int Program540MuxChannelSequence(int chassis_address, signed char count,
                                            const unsigned char *sequence);           /* @2 */
QRV500_API int Program540DiagnosticMode(int mode);                                     /* @3 */

QRV500_EXTERN_C_END

#endif
