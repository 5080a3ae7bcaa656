#include "Runtime/Core/Misc/UserAuthorizationManager.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Utilities/EnvironmentSettings.h"

#include <cstdlib>
#include <cstring>

namespace
{
enum
{
    kCaptureModes = kUserAuthorizationWebCam | kUserAuthorizationMicrophone,
    kDialogScriptClassID = 114,
    kHideInHierarchy = 1
};

// -1 until decided: then the environment is read once.
int gCaptureConsent = -1;

bool ReadCaptureConsent()
{
    if (gCaptureConsent < 0)
    {
        gCaptureConsent = GetEnvironmentSettingText("VARAV_CAPTURE_CONSENT") == "prompt" ? 0 : 1;
    }
    return gCaptureConsent == 1;
}
}

bool UserAuthorizationManager::UserAuthorizationManagerOperation::IsDone()
{
    return GetUserAuthorizationManager().GetUserAuthorizationRequestMode() == 0;
}

void UserAuthorizationManager::SetCaptureConsentGranted(bool granted)
{
    gCaptureConsent = granted ? 1 : 0;
}

bool UserAuthorizationManager::IsCaptureConsentGranted()
{
    return ReadCaptureConsent();
}

UserAuthorizationManager::UserAuthorizationManager()
    : m_GrantedModes(0), m_RequestedModes(0), m_PendingOperation(nullptr), m_Dialog(0)
{
    m_GrantedModes = ReadCaptureConsent() ? kCaptureModes : 0;
}

UserAuthorizationManager::~UserAuthorizationManager()
{
    if (m_PendingOperation != nullptr)
        m_PendingOperation->Release();
}

void UserAuthorizationManager::Reset()
{
    if (m_PendingOperation != nullptr)
        m_PendingOperation->Release();
    m_PendingOperation = nullptr;
    m_RequestedModes = 0;
    m_Dialog = 0;
    m_GrantedModes = ReadCaptureConsent() ? kCaptureModes : 0;
}

AsyncOperation* UserAuthorizationManager::RequestUserAuthorization(int modes)
{
    if (m_PendingOperation != nullptr)
    {
        ErrorString("A RequestUserAuthorization is already pending.");
        return new UserAuthorizationManagerErrorOperation();
    }
    if (HasUserAuthorization(modes))
        return new UserAuthorizationManagerErrorOperation();
    m_RequestedModes = modes;
    m_PendingOperation = new UserAuthorizationManagerOperation();
    m_PendingOperation->Retain();
    return m_PendingOperation;
}

void UserAuthorizationManager::ReplyToUserAuthorizationRequest(bool granted)
{
    if (granted)
        m_GrantedModes |= m_RequestedModes;
    m_RequestedModes = 0;
    if (m_PendingOperation != nullptr)
    {
        AsyncOperation* operation = m_PendingOperation;
        m_PendingOperation = nullptr;
        operation->InvokeCompletionCallback();
        operation->Release();
    }
}

Object* UserAuthorizationManager::Update()
{
    Object* dialog = m_Dialog != 0 ? Object::FindLoadedObject(m_Dialog) : nullptr;
    if (m_RequestedModes == 0)
    {
        if (dialog != nullptr)
            DestroyObjectImmediateChecked(dialog, true);
        m_Dialog = 0;
        return nullptr;
    }
    if (dialog == nullptr)
    {
        m_Dialog = 0;
        const EngineServices& services = GetEngineServices();
        if (services.newGameObjectWithComponents != nullptr)
        {
            static const char* const kComponents[] = {"Transform", "UserAuthorizationDialog", nullptr};
            Varav::GameObject* created = services.newGameObjectWithComponents("", kComponents);
            if (created != nullptr)
            {
                m_Dialog = created->GetInstanceID();
                created->SetHideFlags(kHideInHierarchy);
                dialog = created;
            }
        }
    }
    if (dialog == nullptr || dialog->GetClassID() != 1)
        return nullptr;
    return static_cast<Varav::GameObject*>(dialog)->FindComponentExact(kDialogScriptClassID);
}

UserAuthorizationManager& GetUserAuthorizationManager()
{
    static UserAuthorizationManager manager;
    return manager;
}
