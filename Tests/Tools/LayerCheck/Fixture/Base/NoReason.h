#pragma once
// layer: allowed
#include "Top/Top.h"
