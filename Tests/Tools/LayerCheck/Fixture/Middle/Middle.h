#pragma once
#include "Base/Base.h"
#include "Kits/Alpha/Alpha.h"
