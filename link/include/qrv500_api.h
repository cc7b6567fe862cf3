/* Marks the C functions that a Kelvo500 library exports. */
#ifndef QRV500_API_H
#define QRV500_API_H

#if defined(_WIN32)
#define QRV500_API
#else
#define QRV500_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define QRV500_EXTERN_C_BEGIN extern "C" {
#define QRV500_EXTERN_C_END }
#else
#define QRV500_EXTERN_C_BEGIN
#define QRV500_EXTERN_C_END
#endif

#endif
