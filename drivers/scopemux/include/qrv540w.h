/*
 * qrv540w: the chassis's QRV-540 scope multiplexer and its production diagnostics.
 *
 * Every command goes to board 0, module type 4. Every function is one command and
 * returns 0 for success or a negative status code: a serial port status of the link
 * (-24 when no port is open), -43 when no answer came in time, -54 - e for the
 * chassis's error answer e, or -44 for an answer to another command.
 */
#ifndef QRV540W_H
#define QRV540W_H

#include "qrv500_api.h"
#include "qrv500_status.h"

QRV500_EXTERN_C_BEGIN

/* Sends the low byte of enable. */
QRV500_API int Program540MuxSyncEnable(int chassis_address, int enable);               /* @1 */
/* Sends the count bytes of sequence (none for count 0). A negative count, or a NULL
 * sequence with a count above 0, sends nothing and returns -4. */
QRV500_API int Program540MuxChannelSequence(int chassis_address, signed char count,
                                            const unsigned char *sequence);           /* @2 */
/* Sends the low byte of mode to chassis address 0: 0 Off, 1 A/D Zero, 2 A/D Max,
 * 3 A/D Off, 4 Gain 1, 5 Gain 10, 6 Oscillator 1kHz, 7 Oscillator 2kHz, 8 Oscillator Off. */
QRV500_API int Program540DiagnosticMode(int mode);                                     /* @3 */

QRV500_EXTERN_C_END

#endif
