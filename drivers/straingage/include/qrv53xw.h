/*
 * qrv53xw: the QRV-531 to QRV-534 four-channel strain gage controller modules.
 *
 * The first three arguments of every function are the module address: chassis
 * address, board number and module type code (24 to 27 for the 531 to 534), sent
 * unchanged. Every function is one command to the module and returns 0 for success
 * or a negative status code: a serial port status of the link (-24 when no port is
 * open), -43 when no answer came in time, -54 - e for the chassis's error answer e,
 * -44 for an answer to another command, or QRV53X_INVALID_ARGUMENT.
 *
 * Indexes: gain 0-9 (1, 2, 5, 10, 20, 50, 100, 200, 500, 1000); excitation voltage
 * 0-3 (2, 2.5, 5, 10 V); excitation enable 1 on, 0 off; bypass 1 bypassed, 0 filter
 * in use; calibration shunt 0 Off, 1 High, 2 Low; coupling 0 DC, 1 AC; output mode
 * 0 parallel, 1 multiplexed, 2 scope multiplexer; output connector channel 0-7;
 * BITE selector 0-1; channel 0-3; BITE channel 0-7. Frequencies are in Hz.
 *
 * Register images: the library keeps one process-wide copy of each register that holds
 * several settings, shared by all module addresses and zero at load. A Program function
 * changes its setting's bits in the copy (also when the send then fails) and sends the
 * whole register, so settings that share a register are resent as the copy holds them.
 * What a Get function leaves in the copy is stated with it; a failed Get changes
 * neither the copy nor its out arguments. Out pointers must not be NULL.
 */
#ifndef QRV53XW_H
#define QRV53XW_H

#include "qrv500_api.h"
#include "qrv500_status.h"

QRV500_EXTERN_C_BEGIN

/* An index, channel or (for the Fc functions) module type outside the ranges above:
 * nothing is sent and this is returned. */
#define QRV53X_INVALID_ARGUMENT QRV500_STATUS_INVALID_COMMAND

/* Gain register. A channel other than 0-3 resends the copy unchanged. */
QRV500_API int Program53xGain(int chassis_address, int board_number, int module_type,
                              int channel, int gain);                                  /* @1 */
/* The copy becomes the register as read. A channel other than 0-3 only refreshes the
 * copy; a gain code that is no gain index leaves *gain alone. */
QRV500_API int Get53xGain(int chassis_address, int board_number, int module_type,
                          int channel, int *gain);                                     /* @2 */
/* Cut-off code = integer part of cutoff_hz * 16 / scale (scale 5.0 for types 24 and
 * 25, 185.17 for 26 and 27), of which only the low 12 bits are sent; a negative or
 * non-finite cut-off sends code 0, and a cut-off read back by Get53xFilterFc programs
 * the code it was read from. No copy: each call programs one channel. */
QRV500_API int Program53xFilterFc(int chassis_address, int board_number, int module_type,
                                  int channel, double cutoff_hz);                      /* @3 */
/* The cut-off read back, in steps of four codes (1.25 Hz on a 531 or 532, 46.2925 Hz
 * on a 533 or 534). */
QRV500_API int Get53xFilterFc(int chassis_address, int board_number, int module_type,
                              int channel, double *cutoff_hz);                         /* @4 */
/* Coupling/bypass register, shared with Program53xFilterBypass. */
QRV500_API int Program53xCoupling(int chassis_address, int board_number, int module_type,
                                  int coupling);                                       /* @5 */
/* The copy keeps only the coupling bit as read; all other bits become 0. */
QRV500_API int Get53xCoupling(int chassis_address, int board_number, int module_type,
                              int *coupling);                                          /* @6 */
/* Output register, shared with Program53xBite: the BITE bits go as the copy holds them. */
QRV500_API int Program53xOutputMUX(int chassis_address, int board_number, int module_type,
                                   int mode, int channel);                             /* @7 */
/* The copy becomes the register as read. */
QRV500_API int Get53xOutputMUX(int chassis_address, int board_number, int module_type,
                               int *mode, int *channel);                               /* @8 */
/* enable 0 turns BITE off and keeps the copy's selector and channel bits; the selector
 * and channel must still be in range. Routing bits go as the copy holds them. */
QRV500_API int Program53xBite(int chassis_address, int board_number, int module_type,
                              int enable, int selector, int channel);                  /* @9 */
/* The copy becomes the register as read. *enable is 1 when BITE is on; only then are
 * *selector and *channel written. Channel bits that hold no channel code are read by
 * the group bit that is set: bits 2-3 for channels 0-3, else bits 4-5 for 4-7. */
QRV500_API int Get53xBite(int chassis_address, int board_number, int module_type,
                          int *enable, int *selector, int *channel);                   /* @10 */
/* Coupling/bypass register, shared with Program53xCoupling. */
QRV500_API int Program53xFilterBypass(int chassis_address, int board_number, int module_type,
                                      int channel, int bypass);                        /* @11 */
/* The copy keeps only this channel's bypass bit as read; all other bits become 0. */
QRV500_API int Get53xFilterBypass(int chassis_address, int board_number, int module_type,
                                  int channel, int *bypass);                           /* @12 */
/* Excitation register, shared with Program53xExcitationEnable. */
QRV500_API int Program53xExcitation(int chassis_address, int board_number, int module_type,
                                    int channel, int voltage);                         /* @13 */
/* The copy is not changed. A field with no voltage bit or several leaves *voltage
 * alone. */
QRV500_API int Get53xExcitation(int chassis_address, int board_number, int module_type,
                                int channel, int *voltage);                            /* @14 */
/* Excitation register, shared with Program53xExcitation. */
QRV500_API int Program53xExcitationEnable(int chassis_address, int board_number,
                                          int module_type, int channel, int enable);   /* @15 */
/* The copy is not changed. */
QRV500_API int Get53xExcitationEnable(int chassis_address, int board_number, int module_type,
                                      int channel, int *enable);                       /* @16 */
/* Calibration register. */
QRV500_API int Program53xCalibration(int chassis_address, int board_number, int module_type,
                                     int channel, int shunt);                          /* @17 */
/* The copy keeps only this channel's two shunt bits as read; all other bits become 0.
 * Both bits set leaves *shunt alone. */
QRV500_API int Get53xCalibration(int chassis_address, int board_number, int module_type,
                                 int channel, int *shunt);                             /* @18 */
/* Loads the automatic zero DAC with 0x00100000, the same value every call. */
QRV500_API int Program53xAutoCalDAC(int chassis_address, int board_number,
                                    int module_type);                                  /* @19 */
/* Starts the automatic zero of a channel. channel is sent as two bytes, its low byte
 * and its second byte with bit 0 set, and is not checked. */
QRV500_API int Program53xEnableAutoCal(int chassis_address, int board_number, int module_type,
                                       int channel);                                   /* @20 */
/* *in_progress: 0 once the calibration has finished; *result: its result code (0
 * zeroed, 1 could not zero, 2 time exceeded, 3 macro zero aborted, 4 micro zero
 * aborted). Each 0 to 255. */
QRV500_API int Get53xAutoCalStatus(int chassis_address, int board_number, int module_type,
                                   int *in_progress, int *result);                     /* @21 */
/* Resets the automatic zero of all channels. */
QRV500_API int Program53xResetAutoCal(int chassis_address, int board_number,
                                      int module_type);                                /* @22 */

QRV500_EXTERN_C_END

#endif
