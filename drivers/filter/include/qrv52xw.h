/*
 * qrv52xw: the QRV-521 and QRV-523 to QRV-529 eight-channel filter modules.
 *
 * The first three arguments of every function are the module address: chassis
 * address, board number and module type code (12 for the 521, 14 to 20 for the 523
 * to 529), sent unchanged. Each command to the module is one transaction, whose
 * status is 0, a serial port status of the link (-24 when no port is open), -43 when
 * no answer came in time (after more than 1 and at most 2 s), -54 - e for the
 * chassis's error answer e, or -44 for an answer to another command. Every function
 * returns 0 or a negative status; only Program52xClockSource also returns
 * QRV52X_SOURCE_NOT_USABLE.
 *
 * Indexes: gain 0-9 (1, 2, 5, 10, 20, 50, 100, 200, 500, 1000); filter type 0
 * Elliptic (filter clock = 50 x cut-off), 1 Linear Phase (100 x cut-off); clock
 * source 0-7 Clock 0-7 (the module's clock generators), 8-11 External Clock 0-3;
 * coupling 0 DC, 1 AC; reference 0 Ground, 1 -2.5 V; output mode 0 parallel,
 * 1 multiplexed, 2 scope multiplexer; output connector channel 0-7; BITE selector
 * 0-1; channel 0-7; BITE channel 0-7. Frequencies are in Hz. Every channel may use
 * Clock 0, Clock 1 and External Clock 0; channel c of 2-7 also Clock c and External
 * Clock 1 (channels 2-3), 2 (4-5) or 3 (6-7).
 *
 * Register images: the library keeps one process-wide copy of each register that
 * holds several settings (group registers A and B, the clock select register, the
 * coupling and the output register), shared by all module addresses and zero at load.
 * A Program function changes its setting's bits in the copy (also when the send then
 * fails) and sends the whole register, so settings that share a register are resent
 * as the copy holds them. A Get function that succeeds replaces the copy with the
 * register as read; a failed one changes neither the copy nor its out arguments.
 * Out pointers must not be NULL.
 */
#ifndef QRV52XW_H
#define QRV52XW_H

#include "qrv500_api.h"
#include "qrv500_status.h"

QRV500_EXTERN_C_BEGIN

/* An index, channel or clock source outside the ranges above (except the channels
 * above 7 that ordinals 11 to 14 accept): nothing is sent and this is returned. */
#define QRV52X_INVALID_ARGUMENT QRV500_STATUS_INVALID_COMMAND

/* Program52xClockSource: the channel cannot use the clock source; nothing is sent. */
#define QRV52X_SOURCE_NOT_USABLE 1

/* Sets the channel's gain and filter type in its group register and sends it
 * (Program52xGainFilterTypeReference), sets its clock source and, for a clock
 * generator, that generator's prescaler for the filter clock and sends the clock
 * select register (Program52xClockSource), then sends the filter clock's frequency
 * word to the generator when the source is one. The three are always sent in that
 * order, also after a failure, and a source the channel cannot use still sends the
 * word. A filter clock outside 19.073486328125 Hz to 30 MHz, or a cut-off that is
 * not finite or not positive, sends the word 0.
 * Returns the first failure of the three transactions, else 0. */
QRV500_API int Program52xChannel(int chassis_address, int board_number, int module_type,
                                 int channel, int gain, int filter_type, int clock_source,
                                 double cutoff_hz);                                    /* @1 */

/* Reads the channel's group register, its clock select register and a frequency word:
 * that of the generator the channel selects, or generator <channel>'s for an external
 * source. *clock_source is in/out: 0-11 on entry, kept when the module's select field
 * holds no source of the channel. *gain is kept for a gain code with no index.
 * *cutoff_hz is set only when all three reads succeeded and the source is a clock
 * generator: the module is never told an external clock's frequency.
 * An answer to another command in the first two reads returns -44 at once; otherwise
 * all three are made and the first failure is returned, each out argument set only
 * from a read that succeeded. */
QRV500_API int Get52xChannel(int chassis_address, int board_number, int module_type,
                             int channel, int *gain, int *filter_type, int *clock_source,
                             double *cutoff_hz);                                       /* @2 */

/* Sends value's four bytes to the pacer clock register (the form keeps it 0-255). */
QRV500_API int Program52xPacerClock(int chassis_address, int board_number, int module_type,
                                    int value);                                        /* @3 */
/* *value = the module's one-byte answer, 0-255. */
QRV500_API int Get52xPacerClock(int chassis_address, int board_number, int module_type,
                                int *value);                                           /* @4 */

/* Coupling register, bit 17: set for DC, clear for AC; the other bits as the copy. */
QRV500_API int Program52xCoupling(int chassis_address, int board_number, int module_type,
                                  int coupling);                                       /* @5 */
QRV500_API int Get52xCoupling(int chassis_address, int board_number, int module_type,
                              int *coupling);                                          /* @6 */

/* Output register: output mode and connector channel; the BITE bits as the copy. */
QRV500_API int Program52xOutputMUX(int chassis_address, int board_number, int module_type,
                                   int mode, int channel);                             /* @7 */
/* Both mode bits set read as mode 2. */
QRV500_API int Get52xOutputMUX(int chassis_address, int board_number, int module_type,
                               int *mode, int *channel);                               /* @8 */

/* Output register: BITE on channel (enable not 0) or off (enable 0: only the two BITE
 * group bits are cleared, selector and channel bits stay); the routing as the copy.
 * selector and channel must be in range also when enable is 0. */
QRV500_API int Program52xBite(int chassis_address, int board_number, int module_type,
                              int enable, int selector, int channel);                  /* @9 */
/* *enable = 1 when a BITE group bit is set, else 0; only then are *selector and
 * *channel set. Channel code 0 reads as channel 4 unless only the channel 0-3 group bit
 * is set. Channel bits that hold no channel code are read by the group bit: bits 2-3
 * as channel 0-3 when only the channel 0-3 group bit is set, else bits 4-5 as 4-7. */
QRV500_API int Get52xBite(int chassis_address, int board_number, int module_type,
                          int *enable, int *selector, int *channel);                   /* @10 */

/* Sends group register A (channels 0-3) or B (4-7) as the copy holds it. A channel
 * above 7 returns 0 without sending. */
QRV500_API int Program52xGainFilterTypeReference(int chassis_address, int board_number,
                                                 int module_type, int channel);        /* @11 */
/* Reads the channel's group register into the copy (no decoding). A channel above 7
 * returns 0 without sending. */
QRV500_API int Get52xGainFilterTypeReference(int chassis_address, int board_number,
                                             int module_type, int channel);            /* @12 */

/* Sets the channel's select field to the clock source and, for a clock generator,
 * that generator's prescaler code for the filter clock (above 160 kHz divide by 1,
 * above 10 kHz by 16, above 625 Hz by 256, else by 4096, as for a NaN clock); an
 * external source leaves the prescaler word alone. Sends the clock select register.
 * A channel above 7 sends it unchanged. Returns QRV52X_SOURCE_NOT_USABLE without
 * sending when the channel cannot use the source. */
QRV500_API int Program52xClockSource(int chassis_address, int board_number, int module_type,
                                     int channel, int clock_source,
                                     double filter_clock_hz);                          /* @13 */
/* Reads the clock select register into the copy. For channel 0-7, *clock_source (in/out,
 * 0-11 on entry) becomes the source named by the channel's select field, or is kept
 * when the field names none; the prescaler divisor that Get52xChannel uses becomes
 * that of the source's generator, or 1 for an external source. A channel above 7 only
 * refreshes the copy. */
QRV500_API int Get52xClockSource(int chassis_address, int board_number, int module_type,
                                 int channel, int *clock_source);                      /* @14 */

/* Reference field (bits 13-14) of group register A (channels 0-3) or B (4-7); the
 * channels' gain and filter type bits are sent as the copy holds them. */
QRV500_API int Program52xReferenceA(int chassis_address, int board_number, int module_type,
                                    int reference);                                    /* @15 */
QRV500_API int Program52xReferenceB(int chassis_address, int board_number, int module_type,
                                    int reference);                                    /* @16 */
/* *reference = 0 when bit 13 is set, else 1. */
QRV500_API int Get52xReferenceA(int chassis_address, int board_number, int module_type,
                                int *reference);                                       /* @17 */
QRV500_API int Get52xReferenceB(int chassis_address, int board_number, int module_type,
                                int *reference);                                       /* @18 */

QRV500_EXTERN_C_END

#endif
