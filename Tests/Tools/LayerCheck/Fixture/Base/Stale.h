#pragma once
// layer: allowed, nothing below reaches upward
#include "Base/Base.h"
