using System;
using System.Runtime.InteropServices;
using VaravEngine;

namespace PhysicsScripts
{
    // Joints and their value records seen from script, over the real scene; each case answers a text.
    public static class JointCases
    {
        static HingeJoint s_Hinge;
        static Rigidbody s_Held;
        static Rigidbody s_Loose;

        static string F(float value)
        {
            return QueryCases.F(value);
        }

        // The record's bytes as the engine receives them.
        static byte[] BytesOf<T>(T record) where T : struct
        {
            int size = Marshal.SizeOf(typeof(T));
            IntPtr buffer = Marshal.AllocHGlobal(size);
            try
            {
                Marshal.StructureToPtr(record, buffer, false);
                byte[] bytes = new byte[size];
                Marshal.Copy(buffer, bytes, 0, size);
                return bytes;
            }
            finally
            {
                Marshal.FreeHGlobal(buffer);
            }
        }

        static T FromFloats<T>(params float[] values) where T : struct
        {
            IntPtr buffer = Marshal.AllocHGlobal(values.Length * 4);
            try
            {
                Marshal.Copy(values, 0, buffer, values.Length);
                return (T)Marshal.PtrToStructure(buffer, typeof(T));
            }
            finally
            {
                Marshal.FreeHGlobal(buffer);
            }
        }

        static float FloatAt(byte[] bytes, int offset)
        {
            return BitConverter.ToSingle(bytes, offset);
        }

        static string Q(Quaternion q)
        {
            return "(" + F(q.x) + "," + F(q.y) + "," + F(q.z) + "," + F(q.w) + ")";
        }

        static Rigidbody Body(string name, Vector3 position)
        {
            GameObject item = new GameObject(name);
            item.transform.position = position;
            item.AddComponent<BoxCollider>();
            return item.AddComponent<Rigidbody>();
        }

        // Sizes; the motor's flag byte and the three after it; the two names of one bounce.
        public static string Records()
        {
            JointMotor motor = new JointMotor();
            motor.targetVelocity = 90;
            motor.force = 2;
            motor.freeSpin = true;
            byte[] bytes = BytesOf(motor);
            string text = Marshal.SizeOf(typeof(JointMotor)) + " " + Marshal.SizeOf(typeof(JointSpring)) + " " +
                          Marshal.SizeOf(typeof(JointLimits)) + " " + Marshal.SizeOf(typeof(SoftJointLimit)) + " " +
                          Marshal.SizeOf(typeof(JointDrive)) + " | " + F(FloatAt(bytes, 0)) + " " + F(FloatAt(bytes, 4)) + " " +
                          bytes[8] + " " + bytes[9] + " " + bytes[10] + " " + bytes[11];
            motor.freeSpin = false;
            text += " " + BytesOf(motor)[8] + " " + motor.freeSpin;

            SoftJointLimit limit = new SoftJointLimit();
            limit.legacyBounciness = 0.25f;
            string bounce = F(limit.bounciness);
            limit.bounciness = 0.75f;
            bounce += " " + F(limit.legacyBounciness) + " " + F(FloatAt(BytesOf(limit), 4));

            JointDrive drive = new JointDrive();
            drive.mode = JointDriveMode.PositionAndVelocity;
            drive.maximumForce = 5;
            byte[] driveBytes = BytesOf(drive);
            return text + " | " + bounce + " | " + BitConverter.ToInt32(driveBytes, 0) + " " + F(FloatAt(driveBytes, 12));
        }

        // A new joint's defaults; the typed shortcut, null without a hinge.
        public static string NewJointAndShortcut()
        {
            GameObject door = new GameObject("Door");
            door.AddComponent<Rigidbody>();
            HingeJoint hinge = door.AddComponent<HingeJoint>();
            FixedJoint weld = new GameObject("Weld").AddComponent<FixedJoint>();
            HingeJoint typed = door.hingeJoint;
            HingeJoint fromComponent = door.transform.hingeJoint;
            return float.IsPositiveInfinity(hinge.breakForce) + " " + float.IsPositiveInfinity(hinge.breakTorque) + " " +
                   hinge.autoConfigureConnectedAnchor + " " + hinge.enableCollision + " " + QueryCases.V(hinge.axis) + " " +
                   QueryCases.V(hinge.anchor) + " " + QueryCases.V(hinge.connectedAnchor) + " | " + ReferenceEquals(typed, hinge) + " " +
                   ReferenceEquals(fromComponent, hinge) + " " + (weld.hingeJoint == null) + " " + weld.GetType().Name + " " +
                   float.IsPositiveInfinity(weld.breakForce);
        }

        // Hardness values set by no property survive a read, a change of min and a write.
        public static string HardnessKept()
        {
            GameObject door = new GameObject("Door");
            door.AddComponent<Rigidbody>();
            HingeJoint hinge = door.AddComponent<HingeJoint>();
            hinge.limits = FromFloats<JointLimits>(-20, 0.25f, 0.5f, 40, 0.75f, 0.125f);
            JointLimits read = hinge.limits;
            read.min = -10;
            hinge.limits = read;
            byte[] bytes = BytesOf(hinge.limits);
            return F(FloatAt(bytes, 0)) + " " + F(FloatAt(bytes, 4)) + " " + F(FloatAt(bytes, 8)) + " " + F(FloatAt(bytes, 12)) + " " +
                   F(FloatAt(bytes, 16)) + " " + F(FloatAt(bytes, 20));
        }

        // A hinge whose motor drives it hard one way, limited to min 30, max -30 as written.
        public static string LimitedHinge(bool useLimits)
        {
            Rigidbody body = Body("Door", new Vector3(0, 2, 0));
            body.useGravity = false;
            s_Hinge = body.gameObject.AddComponent<HingeJoint>();
            s_Hinge.axis = new Vector3(0, 1, 0);
            JointLimits limits = new JointLimits();
            limits.min = 30;
            limits.max = -30;
            s_Hinge.limits = limits;
            s_Hinge.useLimits = useLimits;
            JointMotor motor = new JointMotor();
            motor.targetVelocity = 720;
            motor.force = 1000;
            s_Hinge.motor = motor;
            s_Hinge.useMotor = true;
            return F(s_Hinge.limits.min) + " " + F(s_Hinge.limits.max);
        }

        public static string HingeAngle()
        {
            return F(Mathf.Abs(s_Hinge.angle));
        }

        public static string OutOfBoundsLimit()
        {
            GameObject door = new GameObject("Door");
            door.AddComponent<Rigidbody>();
            HingeJoint hinge = door.AddComponent<HingeJoint>();
            JointLimits limits = new JointLimits();
            limits.min = -400;
            limits.max = 20;
            hinge.limits = limits;
            hinge.useLimits = true;
            return F(hinge.limits.min);
        }

        public static string InactiveHinge()
        {
            Rigidbody body = Body("Door", new Vector3(0, 2, 0));
            HingeJoint hinge = body.gameObject.AddComponent<HingeJoint>();
            JointMotor motor = new JointMotor();
            motor.targetVelocity = 90;
            motor.force = 10;
            hinge.motor = motor;
            hinge.useMotor = true;
            body.gameObject.SetActive(false);
            return F(hinge.velocity) + " " + F(hinge.angle) + " " + F(hinge.motor.targetVelocity);
        }

        // One body held by a hinge to the world point at its centre, one loose beside it; both under gravity.
        public static string HeldToTheWorld()
        {
            s_Held = Body("Held", new Vector3(0, 5, 0));
            HingeJoint hinge = s_Held.gameObject.AddComponent<HingeJoint>();
            hinge.connectedBody = Body("Other", new Vector3(3, 5, 0));
            hinge.connectedBody = null;
            s_Loose = Body("Loose", new Vector3(6, 5, 0));
            return (hinge.connectedBody == null).ToString();
        }

        public static string HeightsAfterFalling()
        {
            return (Mathf.Abs(s_Held.position.y - 5) < 0.05f) + " " + (s_Loose.position.y < 4.5f);
        }

        // A spring joint given its distances the wrong way round reads them back as written.
        public static string SpringDistances()
        {
            Rigidbody body = Body("Bob", new Vector3(0, 2, 0));
            SpringJoint spring = body.gameObject.AddComponent<SpringJoint>();
            spring.minDistance = 3;
            spring.maxDistance = 1;
            return F(spring.minDistance) + " " + F(spring.maxDistance) + " " + spring.GetInstanceID();
        }

        // A target rotation given while the object is inactive is not kept; one given while active is.
        public static string CharacterTargetRotation()
        {
            Rigidbody body = Body("Arm", new Vector3(0, 2, 0));
            CharacterJoint joint = body.gameObject.AddComponent<CharacterJoint>();
            // A quarter turn about y, then an eighth about x.
            joint.targetRotation = new Quaternion(0, 0.7071068f, 0, 0.7071068f);
            body.gameObject.SetActive(false);
            joint.targetRotation = new Quaternion(0.3826834f, 0, 0, 0.9238795f);
            string read = Q(joint.targetRotation);
            body.gameObject.SetActive(true);
            return read;
        }

        // The configurable joint's enumerations cross as their numbers.
        public static string ConfigurableEnums()
        {
            Rigidbody body = Body("Slider", new Vector3(0, 2, 0));
            ConfigurableJoint joint = body.gameObject.AddComponent<ConfigurableJoint>();
            joint.xMotion = ConfigurableJointMotion.Free;
            joint.angularZMotion = ConfigurableJointMotion.Limited;
            joint.rotationDriveMode = RotationDriveMode.Slerp;
            joint.projectionMode = JointProjectionMode.LinearMinimumDistance;
            JointDrive drive = new JointDrive();
            drive.mode = JointDriveMode.Velocity;
            drive.positionSpring = 4;
            joint.slerpDrive = drive;
            return joint.xMotion + " " + joint.yMotion + " " + joint.angularZMotion + " " + joint.rotationDriveMode + " " +
                   joint.projectionMode + " " + joint.slerpDrive.mode + " " + F(joint.slerpDrive.positionSpring);
        }
    }
}
