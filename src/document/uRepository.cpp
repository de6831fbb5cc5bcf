#include "uRepository.h"
