using qor.Varav;
using VaravEngine;

namespace InteractionCases
{
    // The system glue's screen watch and the per-frame touch sample.
    public static class SampleCases
    {
        static int screenChanges;

        public static string StartScreenWatch()
        {
            screenChanges = 0;
            Scene.Root();
            qorSystem.OnScreenChanged += () => ++screenChanges;
            return null;
        }

        public static string ScreenWatch()
        {
            return screenChanges + " " + qorSystem.screenWidth + "x" + qorSystem.screenHeight + " aspect " +
                   Scene.Text(qorSystem.GetAspect());
        }

        public static string BeforeAndAfterAwake()
        {
            string before = "count " + qorCamera3dManipulator.touchCount + " phase " + qorCamera3dManipulator.phase;
            GameObject root = Scene.Root();
            qorSystem system = root.GetComponent<qorSystem>();
            return before + " | count " + qorCamera3dManipulator.touchCount + " phase " + qorCamera3dManipulator.phase +
                   " ids " + qorCamera3dManipulator.fingerIds.Length + " touch " + qorSystem.isTouchDevice +
                   " instance " + (qorSystem.GetInstance() == system) + " layout " + system.useGUILayout;
        }

        public static string StartTouches()
        {
            Scene.Root();
            return null;
        }

        // The mouse feeds the sample where the device has no touch screen.
        public static string StartMouse()
        {
            Scene.Root();
            qorSystem.SetTouchDevice(false);
            return null;
        }

        public static string Sample()
        {
            return "count " + qorCamera3dManipulator.GetTouchCount() + " phase " + qorCamera3dManipulator.GetPhase() +
                   " taps " + qorCamera3dManipulator.GetTapCount() + " at " + Scene.Text(qorCamera3dManipulator.GetPosition()) +
                   " delta " + Scene.Text(qorCamera3dManipulator.GetDeltaPosition()) + " dt " +
                   Scene.Text(qorCamera3dManipulator.GetDeltaTime()) + " velocity " + Scene.Text(qorCamera3dManipulator.GetVelocity());
        }

        public static string MouseState()
        {
            return "count " + qorCamera3dManipulator.touchCount + " phase " + qorCamera3dManipulator.phase + " taps " +
                   qorCamera3dManipulator.tapCount;
        }

        public static string Fingers()
        {
            return "ids " + Scene.Text(qorCamera3dManipulator.GetFingerIds()) + " previous " +
                   Scene.Text(qorCamera3dManipulator.GetPreviousFingerIds());
        }

        public static string Wheel()
        {
            return Scene.Text(qorCamera3dManipulator.GetWheel()) + " axis " + Scene.Text(Input.GetAxis("Mouse ScrollWheel"));
        }
    }
}
