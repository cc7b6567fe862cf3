/*
 * qrv53xw: the QRV-531 to QRV-534 four-channel strain gage controller modules.
 *
 * The first three arguments of every function are the module address: chassis
 * address, board number and module type code (24 to 27 for the 531 to 534). Every
 * function returns 0 for success or a negative status code.
 *
 * Indexes: gain 0-9 (1, 2, 5, 10, 20, 50, 100, 200, 500, 1000); excitation voltage
 * 0-3 (2, 2.5, 5, 10 V); excitation enable 1 on, 0 off; bypass 1 bypassed, 0 filter
 * in use; calibration shunt 0 Off, 1 High, 2 Low; coupling 0 DC, 1 AC; output mode
 * 0 parallel, 1 multiplexed, 2 scope multiplexer; channel 0-3; BITE channel 0-7.
 * Frequencies are in Hz.
 */
#ifndef QRV53XW_H
#define QRV53XW_H

#include "qrv500_api.h"

QRV500_EXTERN_C_BEGIN

/* An index outside the ranges above: nothing is sent and this is returned. */
#define QRV53X_INVALID_ARGUMENT (-86)

QRV500_API int Program53xGain(int chassis_address, int board_number, int module_type,
                              int channel, int gain);                                  /* @1 */
QRV500_API int Get53xGain(int chassis_address, int board_number, int module_type,
                          int channel, int *gain);                                     /* @2 */
QRV500_API int Program53xFilterFc(int chassis_address, int board_number, int module_type,
                                  int channel, double cutoff_hz);                      /* @3 */
QRV500_API int Get53xFilterFc(int chassis_address, int board_number, int module_type,
                              int channel, double *cutoff_hz);                         /* @4 */
QRV500_API int Program53xCoupling(int chassis_address, int board_number, int module_type,
                                  int coupling);                                       /* @5 */
QRV500_API int Get53xCoupling(int chassis_address, int board_number, int module_type,
                              int *coupling);                                          /* @6 */
QRV500_API int Program53xOutputMUX(int chassis_address, int board_number, int module_type,
                                   int mode, int channel);                             /* @7 */
QRV500_API int Get53xOutputMUX(int chassis_address, int board_number, int module_type,
                               int *mode, int *channel);                               /* @8 */
QRV500_API int Program53xBite(int chassis_address, int board_number, int module_type,
                              int enable, int selector, int channel);                  /* @9 */
QRV500_API int Get53xBite(int chassis_address, int board_number, int module_type,
                          int *enable, int *selector, int *channel);                   /* @10 */
QRV500_API int Program53xFilterBypass(int chassis_address, int board_number, int module_type,
                                      int channel, int bypass);                        /* @11 */
QRV500_API int Get53xFilterBypass(int chassis_address, int board_number, int module_type,
                                  int channel, int *bypass);                           /* @12 */
QRV500_API int Program53xExcitation(int chassis_address, int board_number, int module_type,
                                    int channel, int voltage);                         /* @13 */
QRV500_API int Get53xExcitation(int chassis_address, int board_number, int module_type,
                                int channel, int *voltage);                            /* @14 */
QRV500_API int Program53xExcitationEnable(int chassis_address, int board_number,
                                          int module_type, int channel, int enable);   /* @15 */
QRV500_API int Get53xExcitationEnable(int chassis_address, int board_number, int module_type,
                                      int channel, int *enable);                       /* @16 */
QRV500_API int Program53xCalibration(int chassis_address, int board_number, int module_type,
                                     int channel, int shunt);                          /* @17 */
QRV500_API int Get53xCalibration(int chassis_address, int board_number, int module_type,
                                 int channel, int *shunt);                             /* @18 */
QRV500_API int Program53xAutoCalDAC(int chassis_address, int board_number,
                                    int module_type);                                  /* @19 */
QRV500_API int Program53xEnableAutoCal(int chassis_address, int board_number, int module_type,
                                       int channel);                                   /* @20 */
QRV500_API int Get53xAutoCalStatus(int chassis_address, int board_number, int module_type,
                                   int *in_progress, int *result);                     /* @21 */
QRV500_API int Program53xResetAutoCal(int chassis_address, int board_number,
                                      int module_type);                                /* @22 */

QRV500_EXTERN_C_END

#endif
