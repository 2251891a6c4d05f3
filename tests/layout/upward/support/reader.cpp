// An include of a folder above: the check must refuse it.
#include <string>
#include "planner.h"
#include "number_parser.h"
