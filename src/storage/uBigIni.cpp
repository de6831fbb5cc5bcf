#include "uBigIni.h"
