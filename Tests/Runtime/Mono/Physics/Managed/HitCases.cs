using System;
using System.Collections.Generic;
using System.Reflection;
using VaravEngine;

namespace PhysicsScripts
{
    // Sets the flag of every hit it is handed and traces what the hit's accessors answer.
    public class ControllerFlagSetter : MonoBehaviour
    {
        void OnControllerColliderHit(ControllerColliderHit hit)
        {
            bool before = hit.userFlag;
            hit.userFlag = true;
            // The stored word, as the native side would read it.
            object stored = typeof(ControllerColliderHit).GetField("m_Push", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(hit);
            Trace.Add(before + " " + hit.userFlag + " " + stored + " " + hit.gameObject.name + " " + (hit.transform == hit.collider.transform) + " " +
                      (hit.rigidbody == null) + " " + (hit.moveLength > 0) + " " + hit.controller.gameObject.name);
        }
    }

    // Handles the controller message with the wrong parameter: it must never run.
    public class WrongControllerHit : MonoBehaviour
    {
        void OnControllerColliderHit(Collision collision)
        {
            Trace.Add("called");
        }
    }

    // Keeps every collision it is handed, to compare them afterwards.
    public class CollisionKeeper : MonoBehaviour
    {
        public static readonly List<Collision> Kept = new List<Collision>();

        void OnCollisionEnter(Collision collision)
        {
            Kept.Add(collision);
        }

        public static string Distinct()
        {
            string text = Kept.Count.ToString();
            if (Kept.Count == 2)
                text += " " + ReferenceEquals(Kept[0], Kept[1]) + " " + ReferenceEquals(Kept[0].contacts, Kept[1].contacts) + " " +
                        Kept[0].collider.name + " " + Kept[1].collider.name;
            Kept.Clear();
            return text;
        }
    }

    // Hit records, queries and colliders of this family seen from script.
    public static class HitCases
    {
        static string Raised(Func<string> read)
        {
            try
            {
                return read();
            }
            catch (Exception e)
            {
                return e.GetType().FullName;
            }
        }

        static string UV(Vector2 uv)
        {
            return QueryCases.F(uv.x) + "," + QueryCases.F(uv.y);
        }

        // Straight down onto the mesh the test put under the origin, without a renderer and then with
        // one whose lightmap takes the lower right quarter's left half.
        public static string Lightmap()
        {
            RaycastHit hit;
            if (!Physics.Raycast(new Vector3(0.5f, 5, -0.5f), new Vector3(0, -1, 0), out hit, 10, -1))
                return "missed";
            string text = UV(hit.TextureCoordinate2) + " " + UV(hit.LightmapCoordinate);
            MeshRenderer renderer = hit.collider.gameObject.AddComponent<MeshRenderer>();
            renderer.lightmapTilingOffset = new Vector4(0.5f, 0.5f, 0.25f, 0);
            text += " | " + UV(hit.TextureCoordinate2) + " " + UV(hit.LightmapCoordinate);
            RaycastHit none = new RaycastHit();
            return text + " | " + Raised(() => UV(none.LightmapCoordinate));
        }

        public static string MissesAndLines()
        {
            QueryCases.Box("Box", new Vector3(0, 0, 5), 0, false);
            RaycastHit hit = new RaycastHit();
            hit.point = new Vector3(9, 9, 9);
            hit.distance = 3;
            bool missed = Physics.Raycast(new Vector3(0, 0, 0), new Vector3(0, 1, 0), out hit, 100, -1);
            string text = missed + " " + (hit.collider == null) + " " + QueryCases.V(hit.point) + " " + QueryCases.F(hit.distance);
            // The box's near face is at z = 4.5.
            Vector3 inside = new Vector3(0, 0, 5);
            text += " | " + Physics.Linecast(inside, inside) + " " + Physics.Linecast(new Vector3(0, 0, 0), new Vector3(0, 0, 4.4f));
            RaycastHit line;
            bool reaches = Physics.Linecast(new Vector3(0, 0, 0), new Vector3(0, 0, 4.6f), out line);
            text += " " + reaches + " " + QueryCases.F(line.distance) + " " + line.collider.name;
            RaycastHit[] all = Physics.RaycastAll(new Vector3(0, 0, 0), new Vector3(0, 0, 1), 4.4f, -1);
            return text + " " + all.Length;
        }

        public static string Extents()
        {
            BoxCollider box = QueryCases.Box("Extents", new Vector3(10, 0, 0), 0, false);
            box.size = new Vector3(2, 4, 6);
            string text = QueryCases.V(box.extents);
            box.extents = new Vector3(1, 1, 1);
            return text + " " + QueryCases.V(box.size) + " " + QueryCases.V(box.extents);
        }

        // The mesh collider the test made, and a second one given its mesh under the other name.
        public static string MeshNames()
        {
            RaycastHit hit;
            if (!Physics.Raycast(new Vector3(0.5f, 5, -0.5f), new Vector3(0, -1, 0), out hit, 10, -1))
                return "missed";
            MeshCollider floor = (MeshCollider)hit.collider;
            MeshCollider other = new GameObject("Other").AddComponent<MeshCollider>();
            string text = (floor.mesh != null) + " " + ReferenceEquals(floor.mesh, floor.sharedMesh) + " " + (other.mesh == null);
            other.mesh = floor.sharedMesh;
            text += " " + ReferenceEquals(other.sharedMesh, floor.mesh);
            other.sharedMesh = null;
            return text + " " + (other.mesh == null);
        }

        public static string InactiveWheel()
        {
            GameObject car = new GameObject("Parked");
            car.AddComponent<Rigidbody>();
            WheelCollider wheel = car.AddComponent<WheelCollider>();
            wheel.motorTorque = 5;
            string active = QueryCases.F(wheel.motorTorque);
            car.SetActive(false);
            wheel.motorTorque = 7;
            wheel.brakeTorque = 2;
            wheel.steerAngle = 30;
            WheelHit hit = new WheelHit();
            hit.force = 4;
            bool grounded = wheel.GetGroundHit(out hit);
            return active + " | " + QueryCases.F(wheel.motorTorque) + " " + QueryCases.F(wheel.brakeTorque) + " " +
                   QueryCases.F(wheel.steerAngle) + " " + QueryCases.F(wheel.rpm) + " " + grounded + " " + QueryCases.F(hit.force);
        }

        static CharacterController Walker(string name, float x, Type script)
        {
            GameObject walker = new GameObject(name);
            walker.transform.position = new Vector3(x, 1.2f, 0);
            walker.AddComponent(script);
            CharacterController controller = walker.AddComponent<CharacterController>();
            controller.radius = 0.5f;
            return controller;
        }

        // Two walkers drop onto the ground the same way; one sets the flag of every hit it gets.
        public static string ControllerFlag()
        {
            QueryCases.Box("Ground", new Vector3(0, -0.5f, 0), 0, false).size = new Vector3(20, 1, 20);
            CharacterController plain = Walker("Plain", 0, typeof(ControllerHitLog));
            CharacterController flagged = Walker("Flagged", 5, typeof(ControllerFlagSetter));
            CollisionFlags plainFlags = plain.Move(new Vector3(0, -1, 0));
            Trace.Take();
            CollisionFlags flaggedFlags = flagged.Move(new Vector3(0, -1, 0));
            string trace = Trace.Take();
            return trace + " | " + (plainFlags == flaggedFlags) + " " + (plain.transform.position.y == flagged.transform.position.y) + " " +
                   QueryCases.V(flagged.velocity - plain.velocity);
        }

        public static string WrongParameter()
        {
            QueryCases.Box("Ground", new Vector3(0, -0.5f, 0), 0, false).size = new Vector3(20, 1, 20);
            CharacterController controller = Walker("Wrong", 0, typeof(WrongControllerHit));
            Trace.Take();
            CollisionFlags flags = controller.Move(new Vector3(0, -1, 0));
            return flags + " [" + Trace.Take() + "]";
        }

        // A hit that names no collider: the accessors that go through it raise.
        public static string NoCollider()
        {
            ControllerColliderHit hit = new ControllerColliderHit();
            return Raised(() => (hit.rigidbody == null).ToString()) + " " + Raised(() => hit.gameObject.name) + " " +
                   Raised(() => hit.transform.name) + " " + (hit.collider == null) + " " + hit.userFlag;
        }
    }
}
