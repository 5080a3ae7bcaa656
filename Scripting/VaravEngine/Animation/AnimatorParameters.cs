using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // The controller's parameters, by name or by the name's hash (StringToHash). A parameter that
    // does not exist, has another type, or may not be set now is left alone and reads as 0 or false.
    public sealed partial class Animator
    {
        public float GetFloat(string name)
        {
            return GetFloatString(name);
        }

        public float GetFloat(int id)
        {
            return GetFloatID(id);
        }

        public void SetFloat(string name, float value)
        {
            SetFloatString(name, value);
        }

        public void SetFloat(int id, float value)
        {
            SetFloatID(id, value);
        }

        public bool GetBool(string name)
        {
            return GetBoolString(name);
        }

        public bool GetBool(int id)
        {
            return GetBoolID(id);
        }

        public void SetBool(string name, bool value)
        {
            SetBoolString(name, value);
        }

        public void SetBool(int id, bool value)
        {
            SetBoolID(id, value);
        }

        public int GetInteger(string name)
        {
            return GetIntegerString(name);
        }

        public int GetInteger(int id)
        {
            return GetIntegerID(id);
        }

        public void SetInteger(string name, int value)
        {
            SetIntegerString(name, value);
        }

        public void SetInteger(int id, int value)
        {
            SetIntegerID(id, value);
        }

        public void SetFloat(string name, float value, float dampTime, float deltaTime)
        {
            SetFloatStringDamp(name, value, dampTime, deltaTime);
        }

        public void SetFloat(int id, float value, float dampTime, float deltaTime)
        {
            SetFloatIDDamp(id, value, dampTime, deltaTime);
        }

        public void SetTrigger(string name)
        {
            SetTriggerString(name);
        }

        public void SetTrigger(int id)
        {
            SetTriggerID(id);
        }

        public void ResetTrigger(string name)
        {
            ResetTriggerString(name);
        }

        public void ResetTrigger(int id)
        {
            ResetTriggerID(id);
        }

        public bool IsParameterControlledByCurve(string name)
        {
            return IsParameterControlledByCurveString(name);
        }

        public bool IsParameterControlledByCurve(int id)
        {
            return IsParameterControlledByCurveID(id);
        }

        // Controllers hold no vector or rotation parameters: these read the neutral value and set
        // nothing, whatever parameters exist.
        public Vector3 GetVector(string name)
        {
            return Vector3.Zero;
        }

        public Vector3 GetVector(int id)
        {
            return Vector3.Zero;
        }

        public void SetVector(string name, Vector3 value)
        {
        }

        public void SetVector(int id, Vector3 value)
        {
        }

        public Quaternion GetQuaternion(string name)
        {
            return Quaternion.Identity;
        }

        public Quaternion GetQuaternion(int id)
        {
            return Quaternion.Identity;
        }

        public void SetQuaternion(string name, Quaternion value)
        {
        }

        public void SetQuaternion(int id, Quaternion value)
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetFloatString(string name, float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetFloatID(int id, float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetFloatStringDamp(string name, float value, float dampTime, float deltaTime);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetFloatIDDamp(int id, float value, float dampTime, float deltaTime);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern float GetFloatString(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern float GetFloatID(int id);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetBoolString(string name, bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetBoolID(int id, bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool GetBoolString(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool GetBoolID(int id);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetIntegerString(string name, int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetIntegerID(int id, int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern int GetIntegerString(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern int GetIntegerID(int id);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetTriggerString(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetTriggerID(int id);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void ResetTriggerString(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void ResetTriggerID(int id);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool IsParameterControlledByCurveString(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool IsParameterControlledByCurveID(int id);
    }
}
