using VaravEngine;

namespace PhysicsScripts
{
    // Physic materials made and changed from script, and the colliders' own copies of them.
    public static class MaterialCases
    {
        public static PhysicMaterial Create()
        {
            return new PhysicMaterial("Rubber");
        }

        public static string Settings()
        {
            PhysicMaterial material = new PhysicMaterial("Ice");
            material.frictionCombine = (PhysicMaterialCombine)1;
            material.bounceCombine = PhysicMaterialCombine.Maximum;
            material.dynamicFriction = 0.25f;
            material.staticFriction2 = 0.5f;
            material.frictionDirection2 = new Vector3(0, 0, 2);
            string text = (int)material.frictionCombine + " " + material.bounceCombine + " " + QueryCases.F(material.dynamicFriction) +
                          " " + QueryCases.F(material.staticFriction2) + " " + QueryCases.V(material.frictionDirection2);
            material.bounciness = 1.5f;
            return text + " bounciness " + QueryCases.F(material.bounciness);
        }

        // The first read makes the copy and puts it on the collider; the second finds it there.
        public static string InstancePerCollider()
        {
            BoxCollider plain = QueryCases.Box("Plain", new Vector3(0, 0, 0), 0, false);
            BoxCollider shared = QueryCases.Box("Shared", new Vector3(0, 0, 3), 0, false);
            PhysicMaterial wood = new PhysicMaterial("Wood");
            shared.sharedMaterial = wood;
            PhysicMaterial first = shared.material;
            PhysicMaterial second = shared.material;
            return first.name + " " + ReferenceEquals(first, second) + " " + (shared.sharedMaterial == first) + " " + (first != wood) + " | " +
                   plain.material.name;
        }
    }
}
