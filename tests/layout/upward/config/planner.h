// Above support/.
#ifndef PLANNER_H
#define PLANNER_H
#include "number_parser.h"
#endif
