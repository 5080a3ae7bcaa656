#include "Runtime/Animation/Animator.h"

void Animator::TargetMatchingStep() {}
