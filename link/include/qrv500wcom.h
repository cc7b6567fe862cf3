/*
 * qrv500wcom: the serial link to the QRV-500 chassis.
 *
 * Owns the one serial port of the process and the frame protocol: start byte 155,
 * chassis address, board number, module type, command byte, length N, N data bytes,
 * CRC-16/X-25 low byte then high byte. Every status is 0 for success or a negative
 * code of the system's status numbering. Only GetQRV500Communication waits, and at
 * most until the calendar second changes (below). The state is process-wide and unlocked: one call at a time, from one
 * thread.
 *
 * Port index i opens the device set for it by SetQRV500PortDevice (below), else the
 * device named by the environment variable QRV500_COM<i+1> when it is set and not
 * empty (QRV500_COM1 is COM1), else /dev/ttyS<i>. A name
 * tcp://HOST:PORT (PORT a number from 1 to 65535, HOST without control characters) is
 * a network line to a terminal server's or ser2net's raw TCP port, whose serial side is
 * configured on the server; rfc2217://HOST:PORT is one with the
 * Telnet COM Port Control of RFC 2217, over which the open sets the far line to 9600
 * 8N1 without flow control (an IPv6 address goes in brackets: tcp://[::1]:4001). Any
 * other name is a local device. A scheme may be written in either case (TCP://). A network
 * line whose far end closes the connection while open makes every call answer -32 at once;
 * one that fails otherwise, -1, as a local device that goes away does.
 */
#ifndef QRV500WCOM_H
#define QRV500WCOM_H

#include "qrv500_api.h"

QRV500_EXTERN_C_BEGIN

/* Ordinal 1. Resets the frame receiver and opens port index port (0 is COM1) at
 * 9600 baud, 8N1, as the active port, exclusively and without flow control. A port that
 * is still open is closed first. The active port is set even when the open fails; its
 * calls then answer -24.
 * Returns 0, -14 (negative index or no such device), -3 (device in use), -5 (no memory)
 * or -1 (any other failure, such as a device that refuses the line settings). A network
 * line connects within 2 s and returns 0, -14 (a malformed name, a host that does not
 * resolve, a connection refused or unreachable), -10 (the resolver or the host did not
 * answer within 2 s), -6 (an rfc2217:// line whose far end does not offer or refuses COM Port
 * Control, or does not confirm the line settings within 2 s more, or confirms others:
 * GetQRV500OpenReport says which) or -1; a network line
 * that the far end leaves unread beyond its output queue fails like one that closes.
 * The system's reason for a failed open is left in errno: set by the step that failed,
 * per thread, and to be read straight after this call (any later call may change it).
 * For a network line: EINVAL for a malformed name, ENXIO for a host that does not
 * resolve, ETIMEDOUT when the resolver or the host did not answer in time,
 * EPROTONOSUPPORT or EPROTO for a far end without COM Port Control or one that did not
 * confirm the settings. */
QRV500_API int InitializeQRV500Communication(int port);

/* Ordinal 2. Closes the active port: drops DTR and RTS, closes the device, and leaves
 * no port. Returns 0, or -1 when the device failed to close (it is released anyway).
 * Returns 0 when no port is open or the open had failed. */
QRV500_API int TerminateQRV500Communication(void);

/* Ordinal 3. Takes at most one received byte and steps the frame receiver with it.
 * A byte that has been read ahead is taken at once. Otherwise it waits until the bytes
 * that can complete the frame in progress can be there (after a request: until the
 * request has left and the shortest answer can have come; once the header is in: the rest
 * it announces), takes what has come with one read, and returns 0 if nothing came before
 * the calendar second changed, the only moment at which a whole-second time-out can end.
 * A caller polling for an answer in a loop therefore sleeps until its answer is there,
 * without a pause of its own, and wakes a few times per answer, not per byte.
 * buffer: must not be NULL and must hold 100 bytes; when a frame completes it receives
 * offsets 0 to 5+N of the frame (start byte, header, length at offset 5, data from
 * offset 6; no CRC). The bytes behind those are not touched.
 * Returns 1 when this byte completed a frame with a correct CRC; 0 when no byte was
 * waiting or no frame is complete yet; -24 when no port is open or its open failed; -4
 * for a NULL buffer; -1 when the device has failed or gone away; -32 when a network line's
 * far end has closed the connection. */
QRV500_API int GetQRV500Communication(unsigned char *buffer);

/* Ordinal 4. Builds one frame and queues it for sending without waiting for the line.
 * Header values are taken as their low 8 bits. length: 0 to 255 data bytes; data may be
 * NULL when length is 0.
 * Returns 0 when all length + 8 bytes were queued, -9 when only part of them fitted the
 * output queue, -24 when no port is open or its open failed, -4 (nothing sent) for a
 * length outside 0 to 255 or a NULL data pointer with a length above 0, -1 when the
 * device has failed or gone away, -32 when a network line's far end has closed it. */
QRV500_API int SendQRV500Command(int chassis_address, int board_number, int module_type,
                                 int command, int length, const unsigned char *data);

/* Extension: exported by name only, it has no ordinal. Sets the device that port index
 * port opens from the next InitializeQRV500Communication(port) on, in place of
 * QRV500_COM<port+1> and /dev/ttyS<port>: a local device's path or a network line's
 * name, as above. NULL or "" gives the index back to the variable and the default. An
 * open port stays on the device it opened. The setting lasts until it is changed or the
 * process ends; like every call, it is made from the thread that opens the port.
 * Returns 0, -14 for a negative index, or -5 (no memory). */
QRV500_API int SetQRV500PortDevice(int port, const char *device);

/* Extension: exported by name only, it has no ordinal. What the far end reported about
 * the last InitializeQRV500Communication, in words, where its status and errno cannot
 * say it: for an rfc2217:// line that failed with -6 because the far end confirmed other
 * line settings than those asked for, "the far end set its line to 300 baud and even
 * parity instead of 9600 baud and no parity"; "" otherwise. Read it straight after the
 * open, as errno. Copies at most size - 1 bytes of it and a NUL into text (nothing when
 * size is 0) and returns its whole length; -4 for a NULL text with a size above 0. */
QRV500_API int GetQRV500OpenReport(char *text, int size);

QRV500_EXTERN_C_END

#endif
