/* A C host with a port over a serial line (raw 8N1): reads the whole
 * automatic-cut configuration and prints it.
 * Usage: serial_host DEVICE */
#define _DEFAULT_SOURCE /* cfmakeraw */
#include <autocut/autocut.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

enum {
    REPLY_TIMEOUT_MS = 3000, /* how long a request waits for its reply */
    QUIET_GAP_MS = 20        /* a reply ending in NUL is complete once the line is quiet this long */
};

typedef struct SerialPort {
    AutocutPort base; /* first: the library sees only this */
    int fd;
    long long deadline_ms; /* when the reply to the latest command is due */
} SerialPort;

static long long now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

/* 1 when the line can be read (or written) within timeout_ms, 0 otherwise. */
static int wait_for(int fd, short events, long long timeout_ms) {
    struct pollfd p = {fd, events, 0};
    int n;
    do {
        n = poll(&p, 1, timeout_ms > 0 ? (int)timeout_ms : 0);
    } while (n < 0 && errno == EINTR);
    return n > 0;
}

static PortStatus AUTOCUT_PORT_CALL port_reserved(AutocutPort* self) {
    (void)self;
    return PORT_OK;
}

static PortStatus AUTOCUT_PORT_CALL port_read(AutocutPort* self, AUTOCUT_PORT_UNUSED_EDX uint8_t* buffer,
                                              uint32_t capacity, uint32_t* count, int32_t arg) {
    SerialPort* port = (SerialPort*)self;
    uint32_t got = 0;
    (void)arg; /* always -1 */
    *count = 0;
    /* One deadline per request: once it has passed, every read answers at once. */
    if (!wait_for(port->fd, POLLIN, port->deadline_ms - now_ms())) return PORT_NO_DATA;
    while (got < capacity) {
        const ssize_t n = read(port->fd, buffer + got, capacity - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        if (n <= 0) {
            if (got == 0) return PORT_ERR_IO; /* readable yet nothing came: the line is gone */
            break;
        }
        got += (uint32_t)n;
        if (!wait_for(port->fd, POLLIN, QUIET_GAP_MS)) break;
    }
    if (got == 0) return PORT_NO_DATA;
    *count = got;
    /* Every reply ends with a NUL; without one at the end more is due. A NUL
     * may also be a key code inside a logo reply, which is why the line must
     * have gone quiet too. */
    return got == capacity || buffer[got - 1] != 0 ? PORT_MORE_DATA : PORT_OK;
}

static PortStatus AUTOCUT_PORT_CALL port_write(AutocutPort* self, AUTOCUT_PORT_UNUSED_EDX const uint8_t* data,
                                               uint32_t length, uint32_t* count, int32_t arg) {
    SerialPort* port = (SerialPort*)self;
    ssize_t n;
    (void)arg; /* always -1 */
    *count = 0;
    /* A full output queue is a stall: the library pauses 500 ms and retries. */
    if (!wait_for(port->fd, POLLOUT, 1000)) return PORT_STALLED;
    do {
        n = write(port->fd, data, length);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return errno == EAGAIN ? PORT_STALLED : PORT_ERR_IO;
    *count = (uint32_t)n;
    port->deadline_ms = now_ms() + REPLY_TIMEOUT_MS;
    return PORT_OK;
}

static PortStatus AUTOCUT_PORT_CALL port_query_state(AutocutPort* self) {
    SerialPort* port = (SerialPort*)self;
    if (port->fd < 0) return PORT_ERR_NOT_OPEN;
    /* Nothing that came before the command answers it: a late reply to an
     * earlier request is dropped here. */
    tcflush(port->fd, TCIFLUSH);
    return PORT_OK;
}

static PortStatus AUTOCUT_PORT_CALL port_clear_input(AutocutPort* self) {
    tcflush(((SerialPort*)self)->fd, TCIFLUSH);
    return PORT_OK;
}

static const AutocutPortVtbl serial_port_vtbl = {
    port_reserved, port_read, port_write, port_query_state, port_reserved, port_clear_input,
};

static int open_line(const char* device) {
    struct termios mode;
    const int fd = open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 || tcgetattr(fd, &mode) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    cfmakeraw(&mode); /* 8 data bits, no parity, no translation */
    mode.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&mode, B38400);
    cfsetospeed(&mode, B38400);
    tcsetattr(fd, TCSANOW, &mode);
    return fd;
}

static int32_t AUTOCUT_CALL on_progress(int32_t percent, void* context) {
    fprintf(stderr, "%s: %d %%\n", (const char*)context, (int)percent);
    return 0;
}

static void print_logo(const char* name, const LogoSettingValue* logo) {
    printf("%s logo: key codes %02X %02X, alignment %d, lines %u\n", name, logo->keyCode1, logo->keyCode2,
           (int)logo->alignment, logo->lineCount);
}

int main(int argc, char** argv) {
    SerialPort port = {{&serial_port_vtbl}, -1, 0};
    AutoCutLogoSetting setting = {0};
    uint16_t value = 0;
    EngineHandle engine;
    ResultCode result;

    if (argc != 2) {
        fprintf(stderr, "usage: serial_host DEVICE\n");
        return 2;
    }
    port.fd = open_line(argv[1]);
    if (port.fd < 0) {
        perror(argv[1]);
        return 1;
    }
    engine = Initialize((PrinterPort*)&port);
    if (engine == NULL) {
        close(port.fd);
        return 1;
    }
    RegisterCallback(engine, on_progress, argv[0]);

    setting.selectMask = SELECT_TOP | SELECT_BOTTOM | SELECT_EXT30 | SELECT_EXT40 | SELECT_EXT41 | SELECT_EXT42 |
                         SELECT_EXT43;
    result = GetAutomaticPaperCutSetting(engine, &setting, &value);
    if (result == RESULT_OK) {
        printf("setting 100: %u\n", value);
        print_logo("top", &setting.top);
        print_logo("bottom", &setting.bottom);
        printf("extended 30 40 41 42 43: %d %d %d %d %d\n", (int)setting.extended30, (int)setting.extended40,
               (int)setting.extended41, (int)setting.extended42, (int)setting.extended43);
    } else {
        fprintf(stderr, "GetAutomaticPaperCutSetting: %d\n", (int)result);
    }

    Finalize(&engine); /* the port must outlive the engine */
    close(port.fd);
    return result == RESULT_OK ? 0 : 1;
}
