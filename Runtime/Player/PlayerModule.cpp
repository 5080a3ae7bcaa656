#include "Runtime/Player/PlayerModule.h"

void InitializePlayerModule()
{
}
