// One name in two folders.
#ifndef PORTS_STATE_H
#define PORTS_STATE_H
#endif
