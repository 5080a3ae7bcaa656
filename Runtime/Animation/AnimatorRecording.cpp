#include "Runtime/Animation/Animator.h"

void Animator::RecordFrame(float) {}

void Animator::SeekPlayback(float) {}
