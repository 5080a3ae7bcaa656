#pragma once
#include "Base/Base.h"
#include "Middle/Middle.h"
#include "Kits/Beta/Beta.h"
#include "../Top/Top.h"
