// Of support/ itself: allowed.
#ifndef NUMBER_PARSER_H
#define NUMBER_PARSER_H
#endif
