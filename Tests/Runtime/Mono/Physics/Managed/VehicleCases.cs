using System;
using VaravEngine;

namespace PhysicsScripts
{
    // Records what each "OnControllerColliderHit" hands over.
    public class ControllerHitLog : MonoBehaviour
    {
        void OnControllerColliderHit(ControllerColliderHit hit)
        {
            Trace.Add(Name(hit.controller) + " " + Name(hit.collider) + " " + QueryCases.V(hit.point) + " " +
                      QueryCases.V(hit.normal) + " " + QueryCases.V(hit.moveDirection) + " " + QueryCases.F(hit.moveLength));
        }

        static string Name(Component component)
        {
            return component == null ? "null" : component.GetType().Name + ":" + component.gameObject.name;
        }
    }

    // Joints, wheels and the character controller seen from script.
    public static class VehicleCases
    {
        static WheelCollider s_Wheel;

        static string Outcome(Action action)
        {
            try
            {
                action();
                return "ok";
            }
            catch (Exception e)
            {
                return e.GetType().FullName + ":" + e.Message;
            }
        }

        public static string Destroyed()
        {
            GameObject item = new GameObject("Gone");
            item.AddComponent<Rigidbody>();
            HingeJoint hinge = item.AddComponent<HingeJoint>();
            SpringJoint spring = item.AddComponent<SpringJoint>();
            CharacterJoint character = item.AddComponent<CharacterJoint>();
            ConfigurableJoint configurable = item.AddComponent<ConfigurableJoint>();
            WheelCollider wheel = item.AddComponent<WheelCollider>();
            CharacterController controller = new GameObject("Walker").AddComponent<CharacterController>();
            VaravEngine.Object.DestroyImmediate(hinge);
            VaravEngine.Object.DestroyImmediate(spring);
            VaravEngine.Object.DestroyImmediate(character);
            VaravEngine.Object.DestroyImmediate(configurable);
            VaravEngine.Object.DestroyImmediate(wheel);
            VaravEngine.Object.DestroyImmediate(controller);
            WheelHit hit;
            Action[] actions = {
                () => { Rigidbody body = hinge.connectedBody; },
                () => hinge.axis = new Vector3(1, 0, 0),
                () => hinge.breakForce = 1,
                () => { JointLimits limits = hinge.limits; },
                () => { float angle = hinge.angle; },
                () => spring.damper = 2,
                () => character.swing1Limit = new SoftJointLimit(),
                () => character.targetRotation = new Quaternion(0, 0, 0, 1),
                () => configurable.xMotion = ConfigurableJointMotion.Limited,
                () => configurable.swapBodies = true,
                () => { JointDrive drive = configurable.slerpDrive; },
                () => wheel.GetGroundHit(out hit),
                () => wheel.motorTorque = 1,
                () => { float rpm = wheel.rpm; },
                () => controller.Move(new Vector3(1, 0, 0)),
                () => controller.SimpleMove(new Vector3(1, 0, 0)),
                () => { bool grounded = controller.isGrounded; },
                () => { Vector3 velocity = controller.velocity; },
            };
            string text = "";
            foreach (Action action in actions)
                text += (text.Length == 0 ? "" : " | ") + Outcome(action);
            return text;
        }

        public static string ConnectedBody()
        {
            GameObject item = new GameObject("Door");
            item.AddComponent<Rigidbody>();
            HingeJoint hinge = item.AddComponent<HingeJoint>();
            GameObject frame = new GameObject("Frame");
            Rigidbody other = frame.AddComponent<Rigidbody>();
            hinge.connectedBody = other;
            string text = ReferenceEquals(hinge.connectedBody, other) + " " + hinge.connectedBody.gameObject.name;
            hinge.connectedBody = null;
            return text + " | " + (hinge.connectedBody == null);
        }

        public static string Limits()
        {
            GameObject item = new GameObject("Door");
            item.AddComponent<Rigidbody>();
            HingeJoint hinge = item.AddComponent<HingeJoint>();
            JointLimits limits = new JointLimits();
            limits.min = -30;
            limits.minBounce = 0.25f;
            limits.max = 45;
            limits.maxBounce = 0.75f;
            hinge.limits = limits;
            JointLimits back = hinge.limits;
            JointMotor motor = new JointMotor();
            motor.targetVelocity = 90;
            motor.force = 3;
            motor.freeSpin = true;
            hinge.motor = motor;
            return QueryCases.F(back.min) + " " + QueryCases.F(back.minBounce) + " " + QueryCases.F(back.max) + " " +
                   QueryCases.F(back.maxBounce) + " | " +
                   QueryCases.F(hinge.motor.targetVelocity) + " " + QueryCases.F(hinge.motor.force) + " " + hinge.motor.freeSpin;
        }

        public static string ControllerMove()
        {
            QueryCases.Box("Ground", new Vector3(0, -0.5f, 0), 0, false).size = new Vector3(20, 1, 20);
            GameObject walker = new GameObject("Walker");
            walker.transform.position = new Vector3(0, 1.2f, 0);
            walker.AddComponent<ControllerHitLog>();
            CharacterController controller = walker.AddComponent<CharacterController>();
            controller.radius = 0.5f;
            Trace.Take();
            CollisionFlags flags = controller.Move(new Vector3(0, -1, 0));
            return flags + " " + controller.collisionFlags + " " + controller.isGrounded + " " + QueryCases.F(controller.radius) +
                   " " + QueryCases.F(controller.height) + " | " + Trace.Take();
        }

        public static string WheelInTheAir()
        {
            GameObject car = new GameObject("Car");
            car.transform.position = new Vector3(0, 1, 0);
            car.AddComponent<Rigidbody>();
            s_Wheel = car.AddComponent<WheelCollider>();
            s_Wheel.radius = 0.5f;
            s_Wheel.suspensionDistance = 0.2f;
            JointSpring spring = new JointSpring();
            spring.spring = 500;
            spring.damper = 50;
            s_Wheel.suspensionSpring = spring;
            WheelHit hit = new WheelHit();
            hit.force = 7;
            bool grounded = s_Wheel.GetGroundHit(out hit);
            WheelFrictionCurve curve = s_Wheel.forwardFriction;
            return grounded + " " + QueryCases.F(hit.force) + " " + (hit.collider == null) + " " + QueryCases.F(curve.extremumValue) +
                   " " + QueryCases.F(curve.stiffnessFactor) + " " + QueryCases.F(s_Wheel.suspensionSpring.spring);
        }

        public static string WheelOnTheGround()
        {
            QueryCases.Box("Ground", new Vector3(0, -0.5f, 0), 0, false).size = new Vector3(20, 1, 20);
            s_Wheel.transform.position = new Vector3(0, 0.6f, 0);
            return "placed";
        }

        public static string GroundHit()
        {
            WheelHit hit;
            bool grounded = s_Wheel.GetGroundHit(out hit);
            return grounded + " " + (hit.collider == null ? "null" : hit.collider.gameObject.name) + " " + QueryCases.V(hit.point) +
                   " " + QueryCases.V(hit.normal) + " " + (hit.force > 0) + " " + s_Wheel.isGrounded;
        }
    }
}
