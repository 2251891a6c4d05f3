#include "lock.h"

namespace autocut {

// A statically initialised default mutex cannot fail to be set up, unlike
// pthread_mutex_init, whose failure a constructor could not report.
CLock::CLock() noexcept {
    const pthread_mutex_t initial = PTHREAD_MUTEX_INITIALIZER;
    native_ = initial;
}
CLock::~CLock() { pthread_mutex_destroy(&native_); }
void CLock::Enter() noexcept { pthread_mutex_lock(&native_); }
void CLock::Leave() noexcept { pthread_mutex_unlock(&native_); }

}  // namespace autocut
