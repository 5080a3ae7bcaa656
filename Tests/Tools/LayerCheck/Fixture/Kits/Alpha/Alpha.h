#pragma once
#include "Base/Base.h"
#include "Kits/Beta/Beta.h"
#include "Middle/Middle.h"
