using System;
using VaravEngine;

namespace PhysicsScripts
{
    // Runs what the case gave it once a frame, on its own game object's controller.
    public class ControllerDriver : MonoBehaviour
    {
        public static Action<CharacterController> Step;

        void Update()
        {
            if (Step != null)
                Step(GetComponent<CharacterController>());
        }
    }

    // Disables its controller from inside the first hit it is handed.
    public class DisablingHitHandler : MonoBehaviour
    {
        void OnControllerColliderHit(ControllerColliderHit hit)
        {
            Trace.Add("hit " + hit.collider.name);
            hit.controller.enabled = false;
        }
    }

    // Materials, bodies and controllers of this family seen from script; the tests run the frames
    // and the fixed steps between the calls.
    public static class BodyAndControllerCases
    {
        static string F(float value) { return QueryCases.F(value); }
        static string V(Vector3 value) { return QueryCases.V(value); }

        public static string NewMaterial()
        {
            PhysicMaterial material = new PhysicMaterial();
            string text = "[" + material.name + "] " + F(material.dynamicFriction) + " " + F(material.staticFriction) + " " +
                          F(material.bounciness) + " " + material.frictionCombine + " " + material.bounceCombine;
            material.staticFriction = -1;
            text += " | " + F(material.staticFriction);
            material.bounciness = 0.25f;
            text += " | " + F(material.bouncyness);
            material.bouncyness = 0.75f;
            text += " " + F(material.bounciness);
            material.frictionDirection = new Vector3(0, 0.05f, 0);
            text += " " + V(material.frictionDirection2) + " " + (material.frictionDirection2.y == 0.05f);
            material.frictionDirection2 = new Vector3(1, 0, 0);
            text += " " + V(material.frictionDirection);
            BoxCollider box = QueryCases.Box("Coated", new Vector3(0, 0, 0), 0, false);
            box.sharedMaterial = material;
            return text + " | [" + box.material.name + "]";
        }

        public static string Constraints()
        {
            Rigidbody body = BodyCases.Body("Frozen", new Vector3(0, 0, 0));
            body.constraints = (RigidbodyConstraints)1;
            string text = (int)body.constraints + " " + body.freezeRotation;
            body.constraints = RigidbodyConstraints.FreezePositionX;
            body.freezeRotation = true;
            text += " | " + (int)body.constraints + " " + body.freezeRotation;
            body.constraints = body.constraints & ~RigidbodyConstraints.FreezeRotationY;
            text += " | " + (int)body.constraints + " " + body.freezeRotation;
            body.constraints = RigidbodyConstraints.FreezeAll;
            body.freezeRotation = false;
            return text + " | " + (int)body.constraints + " " + body.freezeRotation;
        }

        static Rigidbody s_Kinematic;
        static Rigidbody s_Dynamic;
        static Rigidbody s_Mover;

        // A kinematic and a dynamic body pushed, and a kinematic one moved; the test steps the scene.
        public static string PushAndMove()
        {
            s_Kinematic = BodyCases.Body("Kinematic", new Vector3(0, 0, 0));
            s_Kinematic.isKinematic = true;
            s_Dynamic = BodyCases.Body("Dynamic", new Vector3(10, 0, 0));
            s_Dynamic.useGravity = false;
            s_Kinematic.AddForce(new Vector3(0, 0, 10), ForceMode.VelocityChange);
            s_Dynamic.AddForce(new Vector3(0, 0, 10), ForceMode.VelocityChange);
            s_Mover = BodyCases.Body("Mover", new Vector3(-10, 0, 0));
            s_Mover.isKinematic = true;
            s_Mover.MovePosition(new Vector3(-10, 2, 0));
            return V(s_Mover.position) + " " + V(s_Mover.transform.position);
        }

        public static string AfterPushAndMove()
        {
            string text = V(s_Kinematic.velocity) + " " + V(s_Dynamic.velocity) + " " + V(s_Mover.position);
            s_Mover.position = new Vector3(-10, 5, 0);
            return text + " | " + V(s_Mover.position);
        }

        static Rigidbody s_Near;
        static Rigidbody s_Far;

        // Two unit boxes: an explosion inside the first one, and one exactly its radius from the second's bounds.
        public static string Explode()
        {
            s_Near = BodyCases.Body("Near", new Vector3(0, 0, 0));
            s_Near.useGravity = false;
            s_Far = BodyCases.Body("Far", new Vector3(20, 0, 0));
            s_Far.useGravity = false;
            s_Near.AddExplosionForce(10, new Vector3(0.25f, 0, 0), 5, 0, ForceMode.VelocityChange);
            s_Far.AddExplosionForce(10, new Vector3(20, 0, -3), 2.5f, 0, ForceMode.VelocityChange);
            return "exploded";
        }

        public static string AfterExplosion()
        {
            Vector3 near = s_Near.velocity;
            return (near.y > 0) + " " + F(near.x) + " " + F(near.z) + " " + V(s_Far.velocity);
        }

        static CharacterController s_Controller;
        public static string Log = "";

        static CharacterController Walker(string name, Vector3 position, Type handler)
        {
            GameObject walker = new GameObject(name);
            walker.transform.position = position;
            if (handler != null)
                walker.AddComponent(handler);
            walker.AddComponent<ControllerDriver>();
            CharacterController controller = walker.AddComponent<CharacterController>();
            controller.radius = 0.5f;
            return controller;
        }

        static BoxCollider s_Floor;
        static int s_Phase;
        static bool s_KeptItsSpeed;
        static CollisionFlags s_Landing;

        // A ledge of 4 by 4 whose top is at y = 0 over a wide floor 10 below, and a walker standing on
        // the ledge at x.
        public static string StandOnALedge(float x)
        {
            QueryCases.Box("Ledge", new Vector3(0, -0.5f, 0), 0, false).size = new Vector3(4, 1, 4);
            s_Floor = QueryCases.Box("Floor", new Vector3(0, -10.5f, 0), 0, false);
            s_Floor.size = new Vector3(40, 1, 40);
            s_Controller = Walker("Walker", new Vector3(x, 1.1f, 0), null);
            Log = "";
            s_Phase = 0;
            s_KeptItsSpeed = true;
            s_Landing = CollisionFlags.None;
            ControllerDriver.Step = null;
            return "standing";
        }

        public static void StandStill()
        {
            ControllerDriver.Step = c => {
                Vector3 before = c.transform.position;
                c.Move(Vector3.Zero);
                Log = (c.transform.position == before) + " " + V(c.velocity);
            };
        }

        // Asks to go up fast while walking; any frame that ends higher than it started is logged.
        public static void JumpAtIt()
        {
            ControllerDriver.Step = c => {
                float before = c.transform.position.y;
                c.SimpleMove(new Vector3(5, 100, 0));
                if (c.transform.position.y > before + 0.0001f)
                    Log += " rose";
            };
        }

        // Settles on the ledge, walks right at 5 until it is in the air, then asks for no speed at all:
        // while it falls it must keep moving right at 5; once it lands on the floor, it stands there.
        public static void WalkOff()
        {
            ControllerDriver.Step = c => {
                if (s_Phase < 2)
                {
                    c.SimpleMove(new Vector3(5, 0, 0));
                    if (s_Phase == 0 && c.isGrounded)
                        s_Phase = 1;
                    else if (s_Phase == 1 && !c.isGrounded)
                        s_Phase = 2;
                    return;
                }
                c.SimpleMove(Vector3.Zero);
                if (s_Phase == 2)
                {
                    if (c.isGrounded)
                    {
                        s_Phase = 3;
                        s_Landing = c.collisionFlags;
                    }
                    else if (Math.Abs(c.velocity.x - 5) > 0.001f || c.velocity.y >= 0)
                        s_KeptItsSpeed = false;
                    return;
                }
                Log = F(c.velocity.x) + " " + F(c.velocity.y);
            };
        }

        // The floor goes away under a walker that stands on it.
        public static void DropTheFloor()
        {
            s_Floor.enabled = false;
        }

        public static string Fall()
        {
            return s_Phase + " " + s_KeptItsSpeed + " " + s_Landing + " | " + Log;
        }

        public static string Controller()
        {
            return V(s_Controller.transform.position) + " " + s_Controller.isGrounded + " " + s_Controller.collisionFlags + " | " + Log;
        }

        // A controller off and on again: switched off it moves nothing and sends nothing.
        public static string Disabled()
        {
            QueryCases.Box("Ground", new Vector3(0, -0.5f, 0), 0, false).size = new Vector3(20, 1, 20);
            CharacterController controller = Walker("Off", new Vector3(0, 1.2f, 0), typeof(ControllerHitLog));
            controller.enabled = false;
            Trace.Take();
            CollisionFlags flags = controller.Move(new Vector3(0, -1, 0));
            string text = flags + " " + V(controller.transform.position) + " [" + Trace.Take() + "]";
            controller.isTrigger = true;
            return text + " " + controller.isTrigger;
        }

        // The first move lands; the second is cut short by the handler that switches the controller off at
        // its first hit: the controller stays where the first move left it.
        public static string DisabledByItsHandler()
        {
            QueryCases.Box("Ground", new Vector3(0, -0.5f, 0), 0, false).size = new Vector3(20, 1, 20);
            CharacterController controller = Walker("Stopper", new Vector3(0, 1.2f, 0), null);
            CollisionFlags landed = controller.Move(new Vector3(0, -0.5f, 0));
            Vector3 velocity = controller.velocity;
            Vector3 position = controller.transform.position;
            controller.gameObject.AddComponent<DisablingHitHandler>();
            Trace.Take();
            CollisionFlags cut = controller.Move(new Vector3(0.5f, -0.5f, 0));
            return landed + " " + cut + " " + controller.collisionFlags + " " + (controller.velocity == velocity) + " " + F(velocity.y) + " " +
                   (controller.transform.position == position) + " [" + Trace.Take() + "]";
        }
    }
}
