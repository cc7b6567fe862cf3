/*
 * qrv52xw: the QRV-521 and QRV-523 to QRV-529 eight-channel filter modules.
 *
 * The first three arguments of every function are the module address: chassis
 * address, board number and module type code (12 for the 521, 14 to 20 for the 523
 * to 529). Every function returns 0 for success or a negative status code; only
 * Program52xClockSource also returns 1 (source not usable on that channel).
 *
 * Indexes: gain 0-9 (1, 2, 5, 10, 20, 50, 100, 200, 500, 1000); filter type 0
 * Elliptic, 1 Linear Phase; clock source 0-7 Clock 0-7, 8-11 External Clock 0-3;
 * coupling 0 DC, 1 AC; reference 0 Ground, 1 -2.5 V; output mode 0 parallel,
 * 1 multiplexed, 2 scope multiplexer; channel 0-7. Frequencies are in Hz.
 */
#ifndef QRV52XW_H
#define QRV52XW_H

#include "qrv500_api.h"

QRV500_EXTERN_C_BEGIN

/* An index outside the ranges above: nothing is sent and this is returned. */
#define QRV52X_INVALID_ARGUMENT (-86)

QRV500_API int Program52xChannel(int chassis_address, int board_number, int module_type,
                                 int channel, int gain, int filter_type, int clock_source,
                                 double cutoff_hz);                                    /* @1 */
QRV500_API int Get52xChannel(int chassis_address, int board_number, int module_type,
                             int channel, int *gain, int *filter_type, int *clock_source,
                             double *cutoff_hz);                                       /* @2 */
QRV500_API int Program52xPacerClock(int chassis_address, int board_number, int module_type,
                                    int value);                                        /* @3 */
QRV500_API int Get52xPacerClock(int chassis_address, int board_number, int module_type,
                                int *value);                                           /* @4 */
QRV500_API int Program52xCoupling(int chassis_address, int board_number, int module_type,
                                  int coupling);                                       /* @5 */
QRV500_API int Get52xCoupling(int chassis_address, int board_number, int module_type,
                              int *coupling);                                          /* @6 */
QRV500_API int Program52xOutputMUX(int chassis_address, int board_number, int module_type,
                                   int mode, int channel);                             /* @7 */
QRV500_API int Get52xOutputMUX(int chassis_address, int board_number, int module_type,
                               int *mode, int *channel);                               /* @8 */
QRV500_API int Program52xBite(int chassis_address, int board_number, int module_type,
                              int enable, int selector, int channel);                  /* @9 */
QRV500_API int Get52xBite(int chassis_address, int board_number, int module_type,
                          int *enable, int *selector, int *channel);                   /* @10 */
QRV500_API int Program52xGainFilterTypeReference(int chassis_address, int board_number,
                                                 int module_type, int channel);        /* @11 */
QRV500_API int Get52xGainFilterTypeReference(int chassis_address, int board_number,
                                             int module_type, int channel);            /* @12 */
QRV500_API int Program52xClockSource(int chassis_address, int board_number, int module_type,
                                     int channel, int clock_source,
                                     double filter_clock_hz);                          /* @13 */
QRV500_API int Get52xClockSource(int chassis_address, int board_number, int module_type,
                                 int channel, int *clock_source);                      /* @14 */
QRV500_API int Program52xReferenceA(int chassis_address, int board_number, int module_type,
                                    int reference);                                    /* @15 */
QRV500_API int Program52xReferenceB(int chassis_address, int board_number, int module_type,
                                    int reference);                                    /* @16 */
QRV500_API int Get52xReferenceA(int chassis_address, int board_number, int module_type,
                                int *reference);                                       /* @17 */
QRV500_API int Get52xReferenceB(int chassis_address, int board_number, int module_type,
                                int *reference);                                       /* @18 */

QRV500_EXTERN_C_END

#endif
