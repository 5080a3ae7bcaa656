using System;
using VaravEngine;

namespace PhysicsScripts
{
    // Interactive cloth seen from script, over Bullet's cloth.
    public static class ClothCases
    {
        static string F(float value) { return QueryCases.F(value); }
        static string V(Vector3 value) { return QueryCases.V(value); }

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

        // Clamped settings read back as stored; the plain ones as written.
        public static string Settings()
        {
            InteractiveCloth cloth = new GameObject("Cloth").AddComponent<InteractiveCloth>();
            string text = "";
            cloth.bendingStiffness = 2;
            text += F(cloth.bendingStiffness);
            cloth.bendingStiffness = -1;
            text += " " + F(cloth.bendingStiffness);
            cloth.thickness = 0;
            text += " " + F(cloth.thickness);
            cloth.stretchingStiffness = 1.5f;
            text += " " + F(cloth.stretchingStiffness);
            cloth.friction = 0.25f;
            cloth.density = 2;
            cloth.pressure = 3;
            cloth.collisionResponse = 0.5f;
            cloth.attachmentTearFactor = 4;
            cloth.attachmentResponse = 0.75f;
            cloth.externalAcceleration = new Vector3(1, 2, 3);
            cloth.randomAcceleration = new Vector3(0, 4, 0);
            cloth.useGravity = false;
            cloth.selfCollision = true;
            cloth.enabled = false;
            text += " | " + F(cloth.friction) + " " + F(cloth.density) + " " + F(cloth.pressure) + " " + F(cloth.collisionResponse) + " " +
                    F(cloth.attachmentTearFactor) + " " + F(cloth.attachmentResponse) + " " + V(cloth.externalAcceleration) + " " +
                    V(cloth.randomAcceleration) + " " + cloth.useGravity + " " + cloth.selfCollision + " " + cloth.enabled;
            return text;
        }

        // Without a mesh nothing simulates: empty arrays, and a null collider to hang from is ignored.
        public static string WithoutSimulation()
        {
            InteractiveCloth cloth = new GameObject("Empty").AddComponent<InteractiveCloth>();
            string attach = Outcome(() => { cloth.AttachToCollider(null); cloth.AttachToCollider(null, true, true); cloth.DetachFromCollider(null); });
            return cloth.vertices.Length + " " + cloth.normals.Length + " " + (cloth.mesh == null) + " " + attach + " " + cloth.isTeared;
        }

        // The simulated arrays hold the welded vertices, twice as many once the cloth may tear; a
        // force and the attachment forms reach the simulated cloth. The square's four corners lie 2
        // apart, facing up.
        public static string Simulated(Mesh square)
        {
            GameObject holder = new GameObject("Holder");
            BoxCollider box = holder.AddComponent<BoxCollider>();
            box.size = new Vector3(3, 0.2f, 0.2f);
            holder.transform.position = new Vector3(0, 0, -1);
            InteractiveCloth cloth = new GameObject("Cloth").AddComponent<InteractiveCloth>();
            cloth.mesh = square;
            string text = cloth.vertices.Length + " " + cloth.normals.Length + " " + ReferenceEquals(square, cloth.mesh) + " " +
                          V(cloth.vertices[2]);
            cloth.tearFactor = 0.5f;
            text += " | " + cloth.vertices.Length + " " + cloth.normals.Length;
            cloth.AddForceAtPosition(new Vector3(0, 10, 0), new Vector3(1, 0, 1), 0.5f);
            cloth.AddForceAtPosition(new Vector3(0, 10, 0), new Vector3(1, 0, 1), 0.5f, ForceMode.Impulse);
            cloth.AttachToCollider(box);
            cloth.AttachToCollider(box, true);
            cloth.DetachFromCollider(box);
            return text + " " + cloth.isTeared;
        }

        // Every member on a destroyed cloth raises before any native work.
        public static string Destroyed()
        {
            GameObject item = new GameObject("Gone");
            InteractiveCloth cloth = item.AddComponent<InteractiveCloth>();
            VaravEngine.Object.DestroyImmediate(cloth);
            Action[] actions = {
                () => { float value = cloth.bendingStiffness; },
                () => { cloth.thickness = 1; },
                () => { Vector3 value = cloth.externalAcceleration; },
                () => { Vector3[] value = cloth.vertices; },
                () => { cloth.enabled = true; },
                () => { Mesh value = cloth.mesh; },
                () => { cloth.AddForceAtPosition(new Vector3(0, 1, 0), new Vector3(0, 0, 0), 1); },
                () => { cloth.AttachToCollider(null); },
            };
            string text = "";
            foreach (Action action in actions)
                text += (text.Length == 0 ? "" : " | ") + Outcome(action);
            return text;
        }

        static string C(ClothSkinningCoefficient c)
        {
            return F(c.maxDistance) + "/" + F(c.maxDistanceBias) + "/" + F(c.collisionSphereRadius) + "/" + F(c.collisionSphereDistance);
        }

        // A skinned cloth beside a skinned renderer of a four-vertex square: one coefficient per vertex, written back
        // only at the right length; the scales stored as given; fading a disabled cloth in enables it.
        public static string Skinned(GameObject item)
        {
            SkinnedCloth cloth = item.AddComponent<SkinnedCloth>();
            ClothSkinningCoefficient[] coefficients = cloth.coefficients;
            string text = coefficients.Length + " " + C(coefficients[0]);
            coefficients[2].maxDistance = 0.25f;
            coefficients[2].collisionSphereDistance = 1;
            cloth.coefficients = coefficients;
            text += " " + C(cloth.coefficients[2]);
            cloth.coefficients = new ClothSkinningCoefficient[3];
            text += " " + cloth.coefficients.Length + " " + C(cloth.coefficients[2]);
            text += " | " + F(cloth.worldVelocityScale) + " " + F(cloth.worldAccelerationScale);
            cloth.worldVelocityScale = -3;
            cloth.worldAccelerationScale = 7;
            text += " " + F(cloth.worldVelocityScale) + " " + F(cloth.worldAccelerationScale);
            cloth.enabled = false;
            text += " | " + cloth.enabled;
            cloth.SetEnabledFading(true);
            text += " " + cloth.enabled;
            SkinnedCloth plain = new GameObject("Plain").AddComponent<SkinnedCloth>();
            return text + " | " + plain.coefficients.Length + " " + plain.vertices.Length;
        }

        // The skinned cloth's own members on a destroyed one raise too.
        public static string SkinnedDestroyed()
        {
            SkinnedCloth cloth = new GameObject("Gone").AddComponent<SkinnedCloth>();
            VaravEngine.Object.DestroyImmediate(cloth);
            Action[] actions = {
                () => { ClothSkinningCoefficient[] value = cloth.coefficients; },
                () => { cloth.coefficients = new ClothSkinningCoefficient[0]; },
                () => { cloth.worldVelocityScale = 1; },
                () => { float value = cloth.worldAccelerationScale; },
                () => { cloth.SetEnabledFading(false, 1); },
            };
            string text = "";
            foreach (Action action in actions)
                text += (text.Length == 0 ? "" : " | ") + Outcome(action);
            return text;
        }
    }
}
