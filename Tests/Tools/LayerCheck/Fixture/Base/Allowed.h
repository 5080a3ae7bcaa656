#pragma once
// layer: allowed, the fixture's one sanctioned reach upward
#include "Top/Top.h"
#include "Middle/Middle.h" // layer: allowed, written on the line itself
