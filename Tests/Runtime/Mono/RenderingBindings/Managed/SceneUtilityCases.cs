using System.Globalization;
using System.Reflection;
using VaravEngine;

namespace RenderingScripts
{
    public static class SceneUtilityCases
    {
        static string F(float value) { return value.ToString("0.###", CultureInfo.InvariantCulture); }

        static string Describe(Plane plane)
        {
            return "(" + F(plane.Normal.x) + "," + F(plane.Normal.y) + "," + F(plane.Normal.z) + ")" + F(plane.Distance);
        }

        public static string IdentityPlanes()
        {
            string text = "";
            foreach (Plane plane in GeometryUtility.CalculateFrustumPlanes(Matrix4x4.Identity))
                text += Describe(plane) + " ";
            return text.Trim();
        }

        // The internal call itself, as a script could reach it with an array of any length.
        public static string ExtractInto(int length)
        {
            Plane[] planes = new Plane[length];
            MethodInfo call = typeof(GeometryUtility).GetMethod("INTERNAL_CALL_Internal_ExtractPlanes", BindingFlags.NonPublic | BindingFlags.Static);
            Matrix4x4 identity = Matrix4x4.Identity;
            try
            {
                call.Invoke(null, new object[] { planes, identity });
                return "ok " + Describe(planes[5]);
            }
            catch (TargetInvocationException e)
            {
                return e.InnerException.GetType().FullName;
            }
        }

        // The first count planes of the identity's clipping box, against a box.
        public static bool BoxInPlanes(int count, float x, float y, float z, float extent)
        {
            Plane[] all = GeometryUtility.CalculateFrustumPlanes(Matrix4x4.Identity);
            Plane[] planes = new Plane[count];
            System.Array.Copy(all, planes, count);
            return GeometryUtility.TestPlanesAABB(planes, new Bounds(new Vector3(x, y, z), new Vector3(2 * extent, 2 * extent, 2 * extent)));
        }

        public static bool BoxInNoPlanes() { return GeometryUtility.TestPlanesAABB(new Plane[0], new Bounds(new Vector3(1000, 0, 0), new Vector3(1, 1, 1))); }

        public static LODGroup Group;

        public static LODGroup CurrentGroup() { return Group; }

        // A group whose levels have the heights of the text, one new renderer each; the level count after.
        public static string SetHeights(string heights)
        {
            if (Group == null)
                Group = new GameObject("lod").AddComponent<LODGroup>();
            string[] parts = heights.Split(' ');
            LOD[] lods = new LOD[parts.Length];
            for (int i = 0; i < parts.Length; ++i)
            {
                GameObject level = new GameObject("level" + i);
                level.AddComponent(typeof(MeshFilter));
                Renderer renderer = (Renderer)level.AddComponent(typeof(MeshRenderer));
                lods[i] = new LOD(float.Parse(parts[i], CultureInfo.InvariantCulture), new Renderer[] { renderer, null });
            }
            Group.SetLODS(lods);
            return Group.lodCount.ToString();
        }

        public static string Members()
        {
            LODGroup group = new GameObject("members").AddComponent<LODGroup>();
            group.size = 3;
            group.localReferencePoint = new Vector3(1, 2, 3);
            group.enabled = false;
            string text = F(group.size) + " " + F(group.localReferencePoint.y) + " " + group.enabled;
            Object.DestroyImmediate(group);
            return text + " " + Trace.Raises(() => { float size = group.size; });
        }
    }
}
