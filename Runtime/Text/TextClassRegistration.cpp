#include "Runtime/Text/TextClassRegistration.h"

#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMesh.h"

void InstallTextClassRecords()
{
    SetEngineClassRegistrationRecord(Font::kClassID, &Font::RegisterCallbacks);
    SetEngineClassRegistrationRecord(TextMesh::kClassID, &TextMesh::RegisterCallbacks);
}

void RegisterTextClasses()
{
    Font::RegisterCallbacks();
    TextMesh::RegisterCallbacks();
}
