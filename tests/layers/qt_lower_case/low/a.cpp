#include <qstring.h>

#include <string>
