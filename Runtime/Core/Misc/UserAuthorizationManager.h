#pragma once
// Scripts' requests for permission to use the camera (mode bit 1) and the microphone (bit 2).
// Modes granted up front complete at once; any other request shows a dialog game object at the
// next GUI event until the user answers.
//
// Capture devices are granted up front only when the capture-consent setting says so. It defaults
// to granted; the environment variable VARAV_CAPTURE_CONSENT set to "prompt" (or a call of
// SetCaptureConsentGranted(false) before the first use) makes camera and microphone requests ask
// the user like any other mode. Main thread only.

#include "Runtime/Core/Misc/AsyncOperation.h"

#include <cstdint>

class Object;

enum UserAuthorizationMode
{
    kUserAuthorizationWebCam = 1,
    kUserAuthorizationMicrophone = 2
};

class UserAuthorizationManager
{
public:
    class UserAuthorizationManagerOperation : public AsyncOperation
    {
    public:
        bool IsDone() override;
        float GetProgress() override { return 0.0f; }
    };
    class UserAuthorizationManagerErrorOperation : public AsyncOperation
    {
    public:
        bool IsDone() override { return true; }
        float GetProgress() override { return 0.0f; }
    };

    UserAuthorizationManager();
    ~UserAuthorizationManager();

    // The caller owns one reference of the result.
    AsyncOperation* RequestUserAuthorization(int modes);
    void ReplyToUserAuthorizationRequest(bool granted);
    // The dialog's script behaviour while a request waits, else null.
    Object* Update();

    bool HasUserAuthorization(int modes) const { return (m_GrantedModes & modes) == modes; }
    int GetUserAuthorizationRequestMode() const { return m_RequestedModes; }
    int GetGrantedModes() const { return m_GrantedModes; }
    int32_t GetDialogInstanceID() const { return m_Dialog; }

    // Back to the start state under the current consent setting; a pending request is dropped.
    void Reset();

    // True grants camera and microphone up front (the default).
    static void SetCaptureConsentGranted(bool granted);
    static bool IsCaptureConsentGranted();

private:
    int m_GrantedModes;
    int m_RequestedModes;
    AsyncOperation* m_PendingOperation;
    int32_t m_Dialog;
};

UserAuthorizationManager& GetUserAuthorizationManager();
