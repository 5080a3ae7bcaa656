using System;
using System.Collections;
using System.Collections.Generic;

namespace VaravEngine
{
    // Merges the meshes of many game objects into a few combined meshes placed by one root. The
    // objects are ordered by material and lightmap first, so that one material ends up in adjacent
    // sub-meshes of one combined mesh, and only then cut into groups under the vertex limit.
    public class StaticBatchingCombiner
    {
        // The most vertices one combined mesh may reach; 16-bit indices must still address them all.
        const int MaxVerticesInBatch = 64000;

        const string CombinedMeshPrefix = "Combined Mesh";
        const string RootNamePrefix = " (root: ";
        const string SceneRootName = "scene";
        const string RootNameSuffix = ")";
        const string BatchNumberPrefix = " ";

        public StaticBatchingCombiner() { }

        public static void Combine(GameObject staticBatchRoot)
        {
            Combine(staticBatchRoot, false);
        }

        // Every game object under the root (the root itself included), or of the whole scene when
        // there is no root.
        public static void Combine(GameObject staticBatchRoot, bool combineOnlyStatic)
        {
            GameObject[] all = (GameObject[])Object.FindObjectsOfType(typeof(GameObject));
            List<GameObject> taken = new List<GameObject>();
            foreach (GameObject go in all)
            {
                if (staticBatchRoot != null && !go.transform.IsChildOf(staticBatchRoot.transform))
                    continue;
                if (combineOnlyStatic && !go.isStaticBatchable)
                    continue;
                taken.Add(go);
            }
            Combine(taken.ToArray(), staticBatchRoot);
        }

        // The array is sorted in place. Without a root the combined meshes live in world space.
        public static void Combine(GameObject[] gos, GameObject staticBatchRoot)
        {
            Matrix4x4 rootMatrix = Matrix4x4.Identity;
            Transform rootTransform = null;
            if (staticBatchRoot)
            {
                rootMatrix = staticBatchRoot.transform.worldToLocalMatrix;
                rootTransform = staticBatchRoot.transform;
            }

            int batchIndex = 0;
            int verticesInBatch = 0;
            List<MeshSubsetCombineUtility.MeshInstance> meshes = new List<MeshSubsetCombineUtility.MeshInstance>();
            List<MeshSubsetCombineUtility.SubMeshInstance> subMeshes = new List<MeshSubsetCombineUtility.SubMeshInstance>();
            List<GameObject> subMeshObjects = new List<GameObject>();

            Array.Sort(gos, new SortComparer());

            foreach (GameObject go in gos)
            {
                MeshFilter filter = go.GetComponent(typeof(MeshFilter)) as MeshFilter;
                if (filter == null)
                    continue;
                Mesh mesh = filter.sharedMesh;
                if (mesh == null || !mesh.canAccess)
                    continue;
                Renderer renderer = filter.renderer;
                if (renderer == null || !renderer.enabled)
                    continue;
                // Already part of a static batch.
                if (renderer.staticBatchIndex != 0)
                    continue;

                int vertexCount = mesh.vertexCount;
                if (verticesInBatch + vertexCount > MaxVerticesInBatch)
                {
                    MakeBatch(meshes, subMeshes, subMeshObjects, rootTransform, batchIndex);
                    ++batchIndex;
                    meshes.Clear();
                    subMeshes.Clear();
                    subMeshObjects.Clear();
                    verticesInBatch = 0;
                }

                MeshSubsetCombineUtility.MeshInstance instance = new MeshSubsetCombineUtility.MeshInstance();
                instance.meshInstanceID = mesh.GetInstanceID();
                instance.transform = rootMatrix * filter.transform.localToWorldMatrix;
                instance.lightmapTilingOffset = renderer.lightmapTilingOffset;
                meshes.Add(instance);

                Material[] materials = renderer.sharedMaterials;
                int subMeshCount = mesh.subMeshCount;
                if (materials.Length > subMeshCount)
                {
                    Debug.LogWarning("Static batching: a renderer has more materials (" + materials.Length + ") than its mesh has sub-meshes (" +
                                     subMeshCount + "); the extra materials are dropped");
                    Material[] kept = new Material[subMeshCount];
                    for (int k = 0; k < subMeshCount; ++k)
                        kept[k] = materials[k];
                    renderer.sharedMaterials = kept;
                    materials = kept;
                }

                int drawn = Math.Min(materials.Length, subMeshCount);
                for (int k = 0; k < drawn; ++k)
                {
                    MeshSubsetCombineUtility.SubMeshInstance subMesh = new MeshSubsetCombineUtility.SubMeshInstance();
                    subMesh.meshInstanceID = instance.meshInstanceID;
                    subMesh.vertexOffset = verticesInBatch;
                    subMesh.gameObjectInstanceID = go.GetInstanceID();
                    subMesh.subMeshIndex = k;
                    subMesh.transform = instance.transform;
                    subMeshes.Add(subMesh);
                    subMeshObjects.Add(go);
                }

                verticesInBatch += vertexCount;
            }

            MakeBatch(meshes, subMeshes, subMeshObjects, rootTransform, batchIndex);
        }

        // A group of one mesh gains nothing from combining and keeps its own mesh.
        public static void MakeBatch(List<MeshSubsetCombineUtility.MeshInstance> meshes, List<MeshSubsetCombineUtility.SubMeshInstance> subMeshes,
                              List<GameObject> subMeshObjects, Transform staticBatchRootTransform, int batchIndex)
        {
            if (meshes.Count < 2)
                return;

            MeshSubsetCombineUtility.MeshInstance[] meshArray = meshes.ToArray();
            MeshSubsetCombineUtility.SubMeshInstance[] subMeshArray = subMeshes.ToArray();

            string name = CombinedMeshPrefix + RootNamePrefix + (staticBatchRootTransform != null ? staticBatchRootTransform.name : SceneRootName) +
                          RootNameSuffix;
            if (batchIndex > 0)
                name = name + BatchNumberPrefix + (batchIndex + 1);

            Mesh combined = StaticBatchingUtility.InternalCombineVertices(meshArray, name);
            StaticBatchingUtility.InternalCombineIndices(subMeshArray, combined);

            for (int i = 0; i < subMeshArray.Length; ++i)
            {
                GameObject go = subMeshObjects[i];
                ((MeshFilter)go.GetComponent(typeof(MeshFilter))).sharedMesh = combined;
                Renderer renderer = go.renderer;
                renderer.SetSubsetIndex(subMeshArray[i].subMeshIndex, i);
                renderer.staticBatchRootTransform = staticBatchRootTransform;
                // Off and on again, so the renderer registers anew with its new mesh and bounds.
                renderer.enabled = false;
                renderer.enabled = true;
            }
        }

        // Orders game objects by the instance id of their first material, then by lightmap index.
        public class SortComparer : IComparer
        {
            public SortComparer() { }

            public int Compare(object a, object b)
            {
                if (object.ReferenceEquals(a, b))
                    return 0;
                Renderer first = GetRenderer(a as GameObject);
                Renderer second = GetRenderer(b as GameObject);
                int order = GetMaterialId(first).CompareTo(GetMaterialId(second));
                if (order != 0)
                    return order < 0 ? -1 : 1;
                order = GetLightmapIndex(first).CompareTo(GetLightmapIndex(second));
                return order < 0 ? -1 : order > 0 ? 1 : 0;
            }

            public static int GetMaterialId(Renderer renderer)
            {
                if (renderer == null)
                    return 0;
                Material material = renderer.sharedMaterial;
                if (material == null)
                    return 0;
                return material.GetInstanceID();
            }

            public static int GetLightmapIndex(Renderer renderer)
            {
                if (renderer == null)
                    return -1;
                return renderer.lightmapIndex;
            }

            public static Renderer GetRenderer(GameObject go)
            {
                if (go == null)
                    return null;
                MeshFilter filter = go.GetComponent(typeof(MeshFilter)) as MeshFilter;
                if (filter == null)
                    return null;
                return filter.renderer;
            }
        }
    }
}
