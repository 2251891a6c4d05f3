// One name in two folders.
#ifndef SIM_STATE_H
#define SIM_STATE_H
#include "state.h"
#endif
