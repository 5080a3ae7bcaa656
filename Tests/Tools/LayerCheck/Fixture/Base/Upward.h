#pragma once
#include "Base/Base.h"
#include "Top/Top.h"
