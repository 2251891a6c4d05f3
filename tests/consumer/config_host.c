/* A C host of the installed configuration library: an address refused with
 * its reason, the size a call needs asked with a capacity of 0, and a port
 * that cannot connect telling its own account. */
#include <stdio.h>
#include <string.h>

#include "autocut/config.h"
#include "autocut/result_names.h"

static int Fail(const char* what) {
    fprintf(stderr, "config host: %s\n", what);
    return 1;
}

int main(void) {
    char error[256] = "";
    char buffer[AUTOCUT_CONFIG_OUTPUT_CAPACITY];
    uint32_t length = 0;
    PrinterPort* port = OpenPrinterPort("bogus://printer", 0, error, sizeof error);
    if (port != NULL || strstr(error, "bad port address") == NULL) return Fail("a bad address was not refused");

    /* Nothing listens on port 1 of loopback. */
    port = OpenPrinterPort("tcp://127.0.0.1:1", 500, error, sizeof error);
    if (port == NULL) return Fail(error);
    if (GetConfigurationDocument(port, NULL, 0, &length) != ERR_OUTPUT_TOO_SMALL || length == 0 ||
        length > AUTOCUT_CONFIG_OUTPUT_CAPACITY) {
        return Fail("a capacity of 0 did not ask for the size");
    }
    if (GetConfigurationDocument(port, buffer, sizeof buffer, &length) == RESULT_OK ||
        strstr(buffer, "\"port\":\"tcp://127.0.0.1:1\"") == NULL || strstr(buffer, "\"detail\":") == NULL) {
        return Fail(buffer);
    }
    ClosePrinterPort(port);
    printf("config host: %s\n", AutocutResultName(ERR_DOCUMENT));
    return 0;
}
