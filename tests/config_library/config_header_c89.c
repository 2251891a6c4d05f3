/* The configuration library's header as a C89 host includes it: each export
 * taken by its declared type, so a changed signature fails to compile. */
#include "autocut/config.h"

typedef ResultCode(AUTOCUT_CALL* GetCall)(PrinterPort*, char*, uint32_t, uint32_t*);
typedef ResultCode(AUTOCUT_CALL* DiffCall)(PrinterPort*, const char*, char*, uint32_t, uint32_t*);
typedef ResultCode(AUTOCUT_CALL* ApplyCall)(PrinterPort*, const char*, uint32_t, ProgressCallback, void*,
                                            const volatile int32_t*, char*, uint32_t, uint32_t*);
typedef PrinterPort*(AUTOCUT_CALL* OpenCall)(const char*, uint32_t, char*, uint32_t);
typedef void(AUTOCUT_CALL* CloseCall)(PrinterPort*);

/* The output capacity and the five codes as C sees them, for the C++ test to compare. */
uint32_t ConfigHeaderSeenFromC(int32_t* codes) {
    GetCall get = GetConfigurationDocument;
    DiffCall diff = DiffConfigurationDocument;
    ApplyCall apply = ApplyConfigurationDocument;
    OpenCall open = OpenPrinterPort;
    CloseCall close = ClosePrinterPort;
    codes[0] = ERR_DOCUMENT;
    codes[1] = ERR_OUTPUT_TOO_SMALL;
    codes[2] = ERR_NOT_APPLICABLE;
    codes[3] = ERR_NOT_CONFIRMED;
    codes[4] = ERR_INTERRUPTED;
    return (get != 0 && diff != 0 && apply != 0 && open != 0 && close != 0 ? AUTOCUT_CONFIG_OUTPUT_CAPACITY : 0u) |
           AUTOCUT_APPLY_DRY_RUN;
}
