/*
 * Runs scripts in whole frames against real cameras and physics, with input written the way the
 * host writes it. The constructor puts the managers in place, sets the screen and runs the opening
 * frames; the destructor withdraws them. In between, a case writes input with Finger, Mouse,
 * MouseButton or Wheel, calls Step to let a frame consume it, and reads the outcome through Call
 * or Logs. Touches and frames share the clock in m_Now, and m_View ties touch positions to the
 * screen size.
 */
#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"

#include <vector>

#include "Classes/Host/ScreenManagerLinux.h"
#include "Runtime/Camera/Scripting/CameraBindings.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Scripting/RendererBindings.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/LegacyEffects/Scripting/LegacyEffectsBindings.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/Scripting/MeshBindings.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Physics/PhysicsClassRegistration.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Scripting/PhysicsBindings.h"
#include "Runtime/Physics/Scripting/PhysicsScripting.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/KeyNames.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Shaders/Scripting/ShaderBindings.h"
#include "Runtime/Camera/Scripting/MaterialBindings.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/Scripting/TextMeshBindings.h"
#include "Runtime/Text/TextClassRegistration.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"

namespace
{
// Handed to the base class's constructor, because the constructor body below already creates
// managers by class and needs their classes known.
void RegisterClasses()
{
    RegisterCameraModuleClasses();
    // The GUI's meshes, the renderers that draw them and its text meshes.
    Mesh::RegisterClass();
    RegisterMeshRendererClasses();
    RegisterTextureClasses();
    // The GUI's materials, made by the cases from the built-in shaders' text.
    RegisterShaderClasses();
    RegisterTextClasses();
    RegisterPhysicsClasses();
    InstallPhysicsScripting();
}

// The camera and physics calls join the runtime's registration before it starts; each engine
// makes the Linux screen manager when it starts.
const bool gInteractionWorldRegistered = [] {
    // This lambda runs during static initialization, ahead of main, while a global test
    // environment is set up only inside RUN_ALL_TESTS. The bool exists just to have it run.
    AddInternalCallRegistration(&RegisterCameraModuleBindings);
    AddInternalCallRegistration(&RegisterGraphicsBindings);
    AddInternalCallRegistration(&RegisterPhysicsBindings);
    AddInternalCallRegistration(&RegisterMeshFamilyBindings);
    AddInternalCallRegistration(&RegisterRendererBindings);
    AddInternalCallRegistration(&RegisterTextMeshBindings);
    AddInternalCallRegistration(&RegisterShaderFamilyBindings);
    InstallLinuxScreenPlatform();
    return true;
}();
} // namespace

InteractionWorld::InteractionWorld()
    : ScriptingTestWorld(FixtureBesideScripts{"VARAV_INTERACTION_MANAGED_DIR", "InteractionCases.dll"}, "InteractionCases",
                         true, &RegisterClasses)
{
    // Scripts destroy game objects with their components, as the player does.
    InitializeComponentRules();
    SetManagerAtIndex(kInputManager, CreateManagerFromCode(InputManager::GetClassIDStatic()));
    GetInputManager().ResetInputState();
    ResetInputStoreState();
    // The store gets the view's address, and each touch made by Finger points to the same view.
    // Its size is still unset here and comes with SetScreenSize below, before the first frame.
    SetTouchGameView(&m_View);
    m_Physics = static_cast<PhysicsManager*>(
        Object::CreateByClassID(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerAtIndex(kPhysicsManager, m_Physics);
    m_Physics->AwakeAfterLoad(0);
    SetScreenSize(640, 480);
    // The time manager skips its first frame and takes a nominal step in the second; from the
    // third on, frames follow the clock.
    Step();
    // Leaves m_Now at 0.04, two default steps of 0.02, which is the time a case's first touch is
    // stamped with unless it steps first or gives its own.
    Step();
    // The runtime keeps the scripts' statics for the whole process; each case starts from the
    // values they have when the assembly loads.
    Call("Scene", "Reset");
}

InteractionWorld::~InteractionWorld()
{
    // Withdrawn first, since m_View goes away with this object while the touch store belongs to
    // the process.
    SetTouchGameView(nullptr);
    ResetInputStoreState();
    SetManagerAtIndex(kPhysicsManager, nullptr);
    DeleteObject(m_Physics);
    // The constructor keeps no pointer to the input manager, so it is fetched from the table, and
    // its slot is emptied before the deletion.
    if (Object* input = GetManagerFromTable(kInputManager))
    {
        SetManagerAtIndex(kInputManager, nullptr);
        DeleteObject(input);
    }
    CleanupComponentRules();
}

void InteractionWorld::SetScreenSize(int width, int height)
{
    SetNativeScreenSize(width, height);
    // Finger uses this height to turn y over, so a change of size applies to touches sent after
    // it.
    m_View = TouchView{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    if (CameraListManager* cameras = GetCameraListManager())
        cameras->SetWindowRect(Rectf(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
}

void InteractionWorld::Finger(int finger, int phase, float x, float y, int taps, double timestamp)
{
    // The first event of a finger number creates its entry. Entries stay after the finger lifts,
    // and a later kTouchBegan under the same number reuses them.
    auto [it, began] = m_Fingers.try_emplace(finger);
    PlatformTouch& touch = it->second;
    // Callers count y from the bottom, touches from the top: on the 480 pixel high screen, y 260
    // becomes 220.
    const Vector2f location(x, m_View.height - y);
    touch.view = &m_View;
    // A finger just pressed has no motion, so both locations are equal. Otherwise the old location
    // is kept before the next line overwrites it: pressed at (350, 260) and moved to (374, 284),
    // the touch goes from (350, 220) to (374, 196).
    touch.previousLocation = began || phase == kTouchBegan ? location : touch.location;
    touch.location = location;
    touch.phase = phase;
    touch.tapCount = taps;
    // Any negative timestamp stands for the current clock, which is the time of the last Step, not
    // of the frame to come.
    touch.timestamp = timestamp < 0.0 ? m_Now : timestamp;
    std::vector<const PlatformTouch*> all;
    // A lifted or cancelled finger is still listed in the event that reports it, through the id
    // test, and is left out of later events of other fingers. The pointers stay valid because map
    // nodes do not move.
    for (const auto& [id, live] : m_Fingers)
        if ((live.phase != kTouchEnded && live.phase != kTouchCancelled) || id == finger)
            all.push_back(&live);
    const PlatformTouch* changed[] = {&touch};
    UpdateTouchSlotsFromEvent(changed, all);
}

// The pointer's y is passed on as given, counted from the bottom, without the turn that touches
// need.
void InteractionWorld::Mouse(float x, float y) { GetInputManager().SetMousePosition(Vector2f(x, y)); }

void InteractionWorld::MouseButton(int button, bool down) { GetInputManager().SetKeyState(kFirstMouseButtonKeyCode + button, down); }

// The wheel is the z part of the mouse delta; x and y are set to zero along with it.
void InteractionWorld::Wheel(float delta) { GetInputManager().SetMouseDelta(Vector3f(0.0f, 0.0f, delta)); }

void InteractionWorld::Step(double seconds, void (*tickSource)())
{
    // The clock moves before anything else, so a touch sent by tickSource during the frame is
    // stamped with the new time.
    m_Now += seconds;
    AdvanceTouchFrame();
    Frame(seconds, tickSource);
}

// The method must return a string or nothing, as the result is cast without a check. A null
// result, such as that of a void method, reads as an empty string.
std::string InteractionWorld::Call(const char* className, const char* method)
{
    MonoObject* result = CallStatic(Script(className), method);
    return result != nullptr ? ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(result)) : std::string();
}

std::string InteractionWorld::Call(const char* className, const char* method, const std::string& argument)
{
    // A string is a reference type, so the array holds the object pointer itself, not the address
    // of a variable.
    void* args[] = {NewManagedStringFromStdString(argument)};
    MonoObject* result = CallStatic(Script(className), method, args, 1);
    return result != nullptr ? ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(result)) : std::string();
}

// Each message is followed by a line break, the last one too, so an empty result means nothing was
// logged.
std::string InteractionWorld::Logs() const
{
    std::string text;
    for (const LoggedEntry& entry : ScriptingLogCapture::Entries())
        text += entry.message + "\n";
    return text;
}
