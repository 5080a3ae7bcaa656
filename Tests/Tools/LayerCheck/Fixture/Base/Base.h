#pragma once
#include "Base/Sibling.h"
#include "Sibling.h"
#include <vector>
#include "generated/NotInTheTree.h"
