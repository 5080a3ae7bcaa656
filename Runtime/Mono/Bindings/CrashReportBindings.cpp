// Crash reports for scripts, and the reproduction call this player refuses. Report ids come from
// scripts and name files: the folder layer refuses any id that could leave its folder.
#include "Platform/Shell/CrashReportFolder.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <string>
#include <vector>

namespace
{
MonoClass* StringClass()
{
    if (MonoManager* manager = GetMonoManagerIfExists())
        if (MonoClass* klass = manager->GetClassTable().GetClass(kManagedString))
            return klass;
    return mono_get_string_class();
}

MonoArray* CrashReport_GetReports()
{
    std::vector<std::string> names;
    GetCrashReportNames(names);
    MonoArray* array = NewManagedArray(StringClass(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        ManagedArraySetObject(array, i, reinterpret_cast<MonoObject*>(NewManagedStringFromStdString(names[i])));
    return array;
}

void CrashReport_GetReportData(MonoString* id, double* secondsSince1970, MonoString** text)
{
    double seconds = 0.0;
    std::string report;
    if (!ReadCrashReport(ManagedStringToEngineString(id), seconds, report))
    {
        ConsolePrintf("CrashReporter: failed to init crash report\n");
        return;
    }
    *secondsSince1970 = seconds;
    mono_gc_wbarrier_generic_store(text, reinterpret_cast<MonoObject*>(NewManagedStringFromStdString(report)));
}

mono_bool CrashReport_RemoveReport(MonoString* id)
{
    return RemoveCrashReport(ManagedStringToEngineString(id));
}

VARAV_RAISES_MANAGED_EXCEPTION void Reproduction_CaptureScreenshot()
{
    RaiseVaravException("This method only works with internal development builds.");
}
} // namespace

void RegisterCrashReportBindings()
{
    mono_add_internal_call("VaravEngine.CrashReport::GetReports", reinterpret_cast<const void*>(&CrashReport_GetReports));
    mono_add_internal_call("VaravEngine.CrashReport::GetReportData", reinterpret_cast<const void*>(&CrashReport_GetReportData));
    mono_add_internal_call("VaravEngine.CrashReport::RemoveReport", reinterpret_cast<const void*>(&CrashReport_RemoveReport));
    mono_add_internal_call("VaravEngineInternal.Reproduction::CaptureScreenshot",
                           reinterpret_cast<const void*>(&Reproduction_CaptureScreenshot));
}
