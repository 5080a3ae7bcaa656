#pragma once
// Runs the cases of a managed runner class one at a time inside the embedded runtime: the list
// method answers the case names, the run method takes a name and answers null for a pass or the
// failure's text. Each failure is reported under the case's name; an exception escaping the
// runner, or an empty list, fails the test.

#include <mono/metadata/image.h>

struct ManagedCaseRunner
{
    const char* nameSpace;
    const char* className;
    const char* listMethod;
    const char* runMethod;
};

void RunEveryManagedCase(MonoImage* image, const ManagedCaseRunner& runner);
