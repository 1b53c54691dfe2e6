#include <high/h.h>
