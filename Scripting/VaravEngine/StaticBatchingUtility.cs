using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // One combined mesh from many mesh instances: first all their vertices, placed by their
    // transforms, then each instance's submesh as a submesh of the combined mesh.
    public sealed class StaticBatchingUtility
    {
        public StaticBatchingUtility() { }

        // Every suitable game object under the root, or in the whole scene when the root is null.
        public static void Combine(GameObject staticBatchRoot)
        {
            StaticBatchingCombiner.Combine(staticBatchRoot);
        }

        public static void Combine(GameObject[] gos, GameObject staticBatchRoot)
        {
            StaticBatchingCombiner.Combine(gos, staticBatchRoot);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Mesh InternalCombineVertices(MeshSubsetCombineUtility.MeshInstance[] meshes, string meshName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void InternalCombineIndices(MeshSubsetCombineUtility.SubMeshInstance[] submeshes, Mesh combinedMesh);
    }
}
