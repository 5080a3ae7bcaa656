#include "Runtime/Text/TextClassRegistration.h"

#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMesh.h"

void RegisterTextClasses()
{
    SetEngineClassRegistrationRecord(Font::kClassID, &Font::RegisterCallbacks);
    SetEngineClassRegistrationRecord(TextMesh::kClassID, &TextMesh::RegisterCallbacks);
}
