using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    [Flags]
    public enum TerrainChangedFlags
    {
        Heightmap = 1,
        TreeInstances = 2,
        DelayedHeightmapUpdate = 4,
        FlushEverythingImmediately = 8,
        RemoveDirtyDetailsImmediately = 16,
        WillBeDestroyed = 256
    }

    [Flags]
    public enum TerrainRenderFlags
    {
        heightmap = 1,
        trees = 2,
        details = 4,
        all = heightmap | trees | details
    }

    // A terrain in the scene: the script that keeps the native terrain instance (made on first
    // use, before any other call, and cleaned up when the script goes) and forwards its settings.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Terrain : MonoBehaviour
    {
        [SerializeField] TerrainData m_TerrainData;
        [SerializeField] float m_TreeDistance = 5000.0f;
        [SerializeField] float m_TreeBillboardDistance = 50.0f;
        [SerializeField] float m_TreeCrossFadeLength = 5.0f;
        [SerializeField] int m_TreeMaximumFullLODCount = 50;
        [SerializeField] float m_DetailObjectDistance = 80.0f;
        [SerializeField] float m_DetailObjectDensity = 1.0f;
        [SerializeField] float m_HeightmapPixelError = 5.0f;
        [SerializeField] float m_SplatMapDistance = 1000.0f;
        [SerializeField] int m_HeightmapMaximumLOD = 0;
        [SerializeField] bool m_CastShadows = true;
        [SerializeField] int m_LightmapIndex = -1;
        [SerializeField] int m_LightmapSize = 1024;
        [SerializeField] bool m_DrawTreesAndFoliage = true;
        [SerializeField] Material m_MaterialTemplate;
        [NonSerialized] IntPtr m_TerrainInstance;

        // The instance, made with the stored settings on first use.
        IntPtr InstanceObject
        {
            get
            {
                if (m_TerrainInstance == IntPtr.Zero)
                {
                    MakeSureObjectIsAlive();
                    m_TerrainInstance = Construct();
                    Internal_SetTerrainData(m_TerrainInstance, m_TerrainData);
                    Internal_SetTreeDistance(m_TerrainInstance, m_TreeDistance);
                    Internal_SetTreeBillboardDistance(m_TerrainInstance, m_TreeBillboardDistance);
                    Internal_SetTreeCrossFadeLength(m_TerrainInstance, m_TreeCrossFadeLength);
                    Internal_SetTreeMaximumFullLODCount(m_TerrainInstance, m_TreeMaximumFullLODCount);
                    Internal_SetDetailObjectDistance(m_TerrainInstance, m_DetailObjectDistance);
                    Internal_SetDetailObjectDensity(m_TerrainInstance, m_DetailObjectDensity);
                    Internal_SetHeightmapPixelError(m_TerrainInstance, m_HeightmapPixelError);
                    Internal_SetBasemapDistance(m_TerrainInstance, m_SplatMapDistance);
                    Internal_SetHeightmapMaximumLOD(m_TerrainInstance, m_HeightmapMaximumLOD);
                    Internal_SetCastShadows(m_TerrainInstance, m_CastShadows);
                    Internal_SetLightmapIndex(m_TerrainInstance, m_LightmapIndex);
                    Internal_SetLightmapSize(m_TerrainInstance, m_LightmapSize);
                    Internal_SetDrawTreesAndFoliage(m_TerrainInstance, m_DrawTreesAndFoliage);
                    Internal_SetMaterialTemplate(m_TerrainInstance, m_MaterialTemplate);
                }
                return m_TerrainInstance;
            }
        }

        void Awake()
        {
            IntPtr made = InstanceObject;
        }

        void OnEnable()
        {
            Internal_OnEnable(InstanceObject);
        }

        void OnDisable()
        {
            Internal_OnDisable(InstanceObject);
        }

        void OnDestroy()
        {
            Cleanup(m_TerrainInstance);
            m_TerrainInstance = IntPtr.Zero;
        }

        void OnTerrainChanged(TerrainChangedFlags flags)
        {
            Internal_OnTerrainChanged(InstanceObject, flags);
        }

        public TerrainRenderFlags editorRenderFlags
        {
            get { return (TerrainRenderFlags)GetEditorRenderFlags(InstanceObject); }
            set { SetEditorRenderFlags(InstanceObject, (int)value); }
        }

        public TerrainData terrainData
        {
            get { return Internal_GetTerrainData(InstanceObject); }
            set
            {
                m_TerrainData = value;
                Internal_SetTerrainData(InstanceObject, value);
            }
        }

        public float treeDistance
        {
            get { return Internal_GetTreeDistance(InstanceObject); }
            set { m_TreeDistance = value; Internal_SetTreeDistance(InstanceObject, value); }
        }

        public float treeBillboardDistance
        {
            get { return Internal_GetTreeBillboardDistance(InstanceObject); }
            set { m_TreeBillboardDistance = value; Internal_SetTreeBillboardDistance(InstanceObject, value); }
        }

        public float treeCrossFadeLength
        {
            get { return Internal_GetTreeCrossFadeLength(InstanceObject); }
            set { m_TreeCrossFadeLength = value; Internal_SetTreeCrossFadeLength(InstanceObject, value); }
        }

        public int treeMaximumFullLODCount
        {
            get { return Internal_GetTreeMaximumFullLODCount(InstanceObject); }
            set { m_TreeMaximumFullLODCount = value; Internal_SetTreeMaximumFullLODCount(InstanceObject, value); }
        }

        public float detailObjectDistance
        {
            get { return Internal_GetDetailObjectDistance(InstanceObject); }
            set { m_DetailObjectDistance = value; Internal_SetDetailObjectDistance(InstanceObject, value); }
        }

        public float detailObjectDensity
        {
            get { return Internal_GetDetailObjectDensity(InstanceObject); }
            set { m_DetailObjectDensity = value; Internal_SetDetailObjectDensity(InstanceObject, value); }
        }

        public float heightmapPixelError
        {
            get { return Internal_GetHeightmapPixelError(InstanceObject); }
            set { m_HeightmapPixelError = value; Internal_SetHeightmapPixelError(InstanceObject, value); }
        }

        public int heightmapMaximumLOD
        {
            get { return Internal_GetHeightmapMaximumLOD(InstanceObject); }
            set { m_HeightmapMaximumLOD = value; Internal_SetHeightmapMaximumLOD(InstanceObject, value); }
        }

        public float basemapDistance
        {
            get { return Internal_GetBasemapDistance(InstanceObject); }
            set { m_SplatMapDistance = value; Internal_SetBasemapDistance(InstanceObject, value); }
        }

        public int lightmapIndex
        {
            get { return Internal_GetLightmapIndex(InstanceObject); }
            set { m_LightmapIndex = value; Internal_SetLightmapIndex(InstanceObject, value); }
        }

        public int lightmapSize
        {
            get { return Internal_GetLightmapSize(InstanceObject); }
            set { Internal_SetLightmapSize(InstanceObject, value); }
        }

        public bool castShadows
        {
            get { return Internal_GetCastShadows(InstanceObject); }
            set { m_CastShadows = value; Internal_SetCastShadows(InstanceObject, value); }
        }

        public Material materialTemplate
        {
            get { return Internal_GetMaterialTemplate(InstanceObject); }
            set { m_MaterialTemplate = value; Internal_SetMaterialTemplate(InstanceObject, value); }
        }

        public bool drawTreesAndFoliage
        {
            get { return Internal_GetDrawTreesAndFoliage(InstanceObject); }
            set { m_DrawTreesAndFoliage = value; Internal_SetDrawTreesAndFoliage(InstanceObject, value); }
        }

        // The height above the terrain's origin under the world point.
        public float SampleHeight(Vector3 worldPosition)
        {
            return INTERNAL_CALL_Internal_SampleHeight(this, InstanceObject, ref worldPosition);
        }

        public void ApplyDelayedHeightmapModification()
        {
            Internal_ApplyDelayedHeightmapModification(InstanceObject);
        }

        public void AddTreeInstance(TreeInstance instance)
        {
            INTERNAL_CALL_Internal_AddTreeInstance(this, InstanceObject, ref instance);
        }

        internal void RemoveTrees(Vector2 position, float radius, int prototypeIndex)
        {
            INTERNAL_CALL_Internal_RemoveTrees(this, InstanceObject, ref position, radius, prototypeIndex);
        }

        public void SetNeighbors(Terrain left, Terrain top, Terrain right, Terrain bottom)
        {
            Internal_SetNeighbors(InstanceObject, left != null ? left.InstanceObject : IntPtr.Zero,
                                  top != null ? top.InstanceObject : IntPtr.Zero, right != null ? right.InstanceObject : IntPtr.Zero,
                                  bottom != null ? bottom.InstanceObject : IntPtr.Zero);
        }

        public Vector3 GetPosition()
        {
            return Internal_GetPosition(InstanceObject);
        }

        public void Flush()
        {
            Internal_Flush(InstanceObject);
        }

        public static extern Terrain activeTerrain
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern Terrain[] activeTerrains
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void MakeSureObjectIsAlive();
        [MethodImpl(MethodImplOptions.InternalCall)] extern IntPtr Construct();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Cleanup(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetEditorRenderFlags(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEditorRenderFlags(IntPtr terrainInstance, int flags);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern TerrainData Internal_GetTerrainData(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTerrainData(IntPtr terrainInstance, TerrainData value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetTreeDistance(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTreeDistance(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetTreeBillboardDistance(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTreeBillboardDistance(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetTreeCrossFadeLength(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTreeCrossFadeLength(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetTreeMaximumFullLODCount(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTreeMaximumFullLODCount(IntPtr terrainInstance, int value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetDetailObjectDistance(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetDetailObjectDistance(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetDetailObjectDensity(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetDetailObjectDensity(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetHeightmapPixelError(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetHeightmapPixelError(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetHeightmapMaximumLOD(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetHeightmapMaximumLOD(IntPtr terrainInstance, int value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetBasemapDistance(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetBasemapDistance(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetLightmapIndex(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetLightmapIndex(IntPtr terrainInstance, int value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetLightmapSize(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetLightmapSize(IntPtr terrainInstance, int value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_GetCastShadows(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetCastShadows(IntPtr terrainInstance, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Material Internal_GetMaterialTemplate(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetMaterialTemplate(IntPtr terrainInstance, Material value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_GetDrawTreesAndFoliage(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetDrawTreesAndFoliage(IntPtr terrainInstance, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float INTERNAL_CALL_Internal_SampleHeight(Terrain self, IntPtr terrainInstance, ref Vector3 worldPosition);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_ApplyDelayedHeightmapModification(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_AddTreeInstance(Terrain self, IntPtr terrainInstance, ref TreeInstance tree);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetNeighbors(IntPtr terrainInstance, IntPtr left, IntPtr top, IntPtr right, IntPtr bottom);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Vector3 Internal_GetPosition(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Flush(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_RemoveTrees(Terrain self, IntPtr terrainInstance, ref Vector2 position, float radius, int prototypeIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_OnTerrainChanged(IntPtr terrainInstance, TerrainChangedFlags flags);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_OnEnable(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_OnDisable(IntPtr terrainInstance);
    }
}
