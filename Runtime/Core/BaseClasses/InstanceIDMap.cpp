/*
 * Compiles the map template once here for every includer to link.
 */
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"

#include "Runtime/Core/Containers/IntKeyOpenHashMapImpl.h"

template class IntKeyOpenHashMap<Object*, kMemSTL>;
