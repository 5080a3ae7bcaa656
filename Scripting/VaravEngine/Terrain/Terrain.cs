using System;
using System.Collections.Generic;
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

    // A terrain in the scene: the script that keeps the terrain's settings and the native terrain
    // instance, made on first use and fed every setting then. The managed fields are the settings;
    // the instance holds copies, put right whenever a read finds them changed.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Terrain : MonoBehaviour
    {
        [SerializeField] TerrainData m_TerrainData;
        [SerializeField] Material m_MaterialTemplate;
        [SerializeField] float m_TreeDistance = 5000.0f;
        [SerializeField] float m_TreeBillboardDistance = 50.0f;
        [SerializeField] float m_TreeCrossFadeLength = 5.0f;
        [SerializeField] int m_TreeMaximumFullLODCount = 50;
        [SerializeField] float m_DetailObjectDistance = 80.0f;
        [SerializeField] float m_DetailObjectDensity = 1.0f;
        [SerializeField] float m_HeightmapPixelError = 5.0f;
        [SerializeField] float m_BasemapDistance = 1000.0f;
        [SerializeField] int m_HeightmapMaximumLOD = 0;
        [SerializeField] bool m_CastShadows = true;
        [SerializeField] int m_LightmapIndex = -1;
        [SerializeField] int m_LightmapSize = 1024;
        [SerializeField] bool m_DrawTreesAndFoliage = true;
        [NonSerialized] IntPtr m_TerrainInstance;

        // The instance, made with the stored settings on first use.
        public IntPtr InternalObject
        {
            get
            {
                MakeSureObjectIsAlive();
                if (m_TerrainInstance != IntPtr.Zero)
                    return m_TerrainInstance;
                m_TerrainInstance = Construct();
                Internal_SetTerrainData(m_TerrainInstance, m_TerrainData);
                Internal_SetTreeDistance(m_TerrainInstance, m_TreeDistance);
                Internal_SetTreeBillboardDistance(m_TerrainInstance, m_TreeBillboardDistance);
                Internal_SetTreeCrossFadeLength(m_TerrainInstance, m_TreeCrossFadeLength);
                Internal_SetTreeMaximumFullLODCount(m_TerrainInstance, m_TreeMaximumFullLODCount);
                Internal_SetDetailObjectDistance(m_TerrainInstance, m_DetailObjectDistance);
                Internal_SetDetailObjectDensity(m_TerrainInstance, m_DetailObjectDensity);
                Internal_SetHeightmapPixelError(m_TerrainInstance, m_HeightmapPixelError);
                Internal_SetBasemapDistance(m_TerrainInstance, m_BasemapDistance);
                Internal_SetHeightmapMaximumLOD(m_TerrainInstance, m_HeightmapMaximumLOD);
                Internal_SetCastShadows(m_TerrainInstance, m_CastShadows);
                Internal_SetLightmapIndex(m_TerrainInstance, m_LightmapIndex);
                Internal_SetLightmapSize(m_TerrainInstance, m_LightmapSize);
                Internal_SetDrawTreesAndFoliage(m_TerrainInstance, m_DrawTreesAndFoliage);
                Internal_SetMaterialTemplate(m_TerrainInstance, m_MaterialTemplate);
                return m_TerrainInstance;
            }
            set { m_TerrainInstance = value; }
        }

        // A terrain that never had an instance gets one through OnDisable, so that whatever the
        // instance registered on the way is undone before it is freed.
        void OnDestroy()
        {
            OnDisable();
            Cleanup(m_TerrainInstance);
            m_TerrainInstance = IntPtr.Zero;
        }

        public TerrainRenderFlags editorRenderFlags
        {
            get { return (TerrainRenderFlags)GetEditorRenderFlags(InternalObject); }
            set { SetEditorRenderFlags(InternalObject, (int)value); }
        }

        public TerrainData terrainData
        {
            get
            {
                TerrainData value = m_TerrainData;
                if (Internal_GetTerrainData(InternalObject) != value)
                    Internal_SetTerrainData(InternalObject, value);
                return value;
            }
            set
            {
                m_TerrainData = value;
                Internal_SetTerrainData(InternalObject, value);
            }
        }

        public float treeDistance
        {
            get
            {
                float value = m_TreeDistance;
                if (Internal_GetTreeDistance(InternalObject) != value)
                    Internal_SetTreeDistance(InternalObject, value);
                return value;
            }
            set { m_TreeDistance = value; Internal_SetTreeDistance(InternalObject, value); }
        }

        public float treeBillboardDistance
        {
            get
            {
                float value = m_TreeBillboardDistance;
                if (Internal_GetTreeBillboardDistance(InternalObject) != value)
                    Internal_SetTreeBillboardDistance(InternalObject, value);
                return value;
            }
            set { m_TreeBillboardDistance = value; Internal_SetTreeBillboardDistance(InternalObject, value); }
        }

        public float treeCrossFadeLength
        {
            get
            {
                float value = m_TreeCrossFadeLength;
                if (Internal_GetTreeCrossFadeLength(InternalObject) != value)
                    Internal_SetTreeCrossFadeLength(InternalObject, value);
                return value;
            }
            set { m_TreeCrossFadeLength = value; Internal_SetTreeCrossFadeLength(InternalObject, value); }
        }

        public int treeMaximumFullLODCount
        {
            get
            {
                int value = m_TreeMaximumFullLODCount;
                if (Internal_GetTreeMaximumFullLODCount(InternalObject) != value)
                    Internal_SetTreeMaximumFullLODCount(InternalObject, value);
                return value;
            }
            set { m_TreeMaximumFullLODCount = value; Internal_SetTreeMaximumFullLODCount(InternalObject, value); }
        }

        public float detailObjectDistance
        {
            get
            {
                float value = m_DetailObjectDistance;
                if (Internal_GetDetailObjectDistance(InternalObject) != value)
                    Internal_SetDetailObjectDistance(InternalObject, value);
                return value;
            }
            set { m_DetailObjectDistance = value; Internal_SetDetailObjectDistance(InternalObject, value); }
        }

        // The instance renders with its copy clamped to 0..1; scripts read what they set.
        public float detailObjectDensity
        {
            get
            {
                float value = m_DetailObjectDensity;
                if (Internal_GetDetailObjectDensity(InternalObject) != value)
                    Internal_SetDetailObjectDensity(InternalObject, value);
                return value;
            }
            set { m_DetailObjectDensity = value; Internal_SetDetailObjectDensity(InternalObject, value); }
        }

        public float heightmapPixelError
        {
            get
            {
                float value = m_HeightmapPixelError;
                if (Internal_GetHeightmapPixelError(InternalObject) != value)
                    Internal_SetHeightmapPixelError(InternalObject, value);
                return value;
            }
            set { m_HeightmapPixelError = value; Internal_SetHeightmapPixelError(InternalObject, value); }
        }

        public int heightmapMaximumLOD
        {
            get
            {
                int value = m_HeightmapMaximumLOD;
                if (Internal_GetHeightmapMaximumLOD(InternalObject) != value)
                    Internal_SetHeightmapMaximumLOD(InternalObject, value);
                return value;
            }
            set { m_HeightmapMaximumLOD = value; Internal_SetHeightmapMaximumLOD(InternalObject, value); }
        }

        public float basemapDistance
        {
            get
            {
                float value = m_BasemapDistance;
                if (Internal_GetBasemapDistance(InternalObject) != value)
                    Internal_SetBasemapDistance(InternalObject, value);
                return value;
            }
            set { m_BasemapDistance = value; Internal_SetBasemapDistance(InternalObject, value); }
        }

        public float splatmapDistance
        {
            get { return basemapDistance; }
            set { basemapDistance = value; }
        }

        public int lightmapIndex
        {
            get
            {
                int value = m_LightmapIndex;
                if (Internal_GetLightmapIndex(InternalObject) != value)
                    Internal_SetLightmapIndex(InternalObject, value);
                return value;
            }
            set { m_LightmapIndex = value; Internal_SetLightmapIndex(InternalObject, value); }
        }

        // The engine's message when a level's lightmaps are set.
        public void SetLightmapIndex(int value)
        {
            lightmapIndex = value;
        }

        // The engine's message when an additive load appends a level's lightmaps after the ones
        // already there.
        public void ShiftLightmapIndex(int offset)
        {
            lightmapIndex = lightmapIndex + offset;
        }

        // The instance keeps its own size; scripts read what they set.
        public int lightmapSize
        {
            get
            {
                int value = m_LightmapSize;
                if (Internal_GetLightmapSize(InternalObject) != value)
                    Internal_SetLightmapSize(InternalObject, value);
                return value;
            }
            set { m_LightmapSize = value; Internal_SetLightmapSize(InternalObject, value); }
        }

        public bool castShadows
        {
            get
            {
                bool value = m_CastShadows;
                if (Internal_GetCastShadows(InternalObject) != value)
                    Internal_SetCastShadows(InternalObject, value);
                return value;
            }
            set { m_CastShadows = value; Internal_SetCastShadows(InternalObject, value); }
        }

        public Material materialTemplate
        {
            get
            {
                Material value = m_MaterialTemplate;
                if (Internal_GetMaterialTemplate(InternalObject) != value)
                    Internal_SetMaterialTemplate(InternalObject, value);
                return value;
            }
            set { m_MaterialTemplate = value; Internal_SetMaterialTemplate(InternalObject, value); }
        }

        public bool drawTreesAndFoliage
        {
            get
            {
                bool value = m_DrawTreesAndFoliage;
                if (Internal_GetDrawTreesAndFoliage(InternalObject) != value)
                    Internal_SetDrawTreesAndFoliage(InternalObject, value);
                return value;
            }
            set { m_DrawTreesAndFoliage = value; Internal_SetDrawTreesAndFoliage(InternalObject, value); }
        }

        // The height above the terrain's origin under the world point.
        public float SampleHeight(Vector3 worldPosition)
        {
            return INTERNAL_CALL_Internal_SampleHeight(this, InternalObject, ref worldPosition);
        }

        public void ApplyDelayedHeightmapModification()
        {
            Internal_ApplyDelayedHeightmapModification(InternalObject);
        }

        public void AddTreeInstance(TreeInstance instance)
        {
            INTERNAL_CALL_Internal_AddTreeInstance(this, InternalObject, ref instance);
        }

        // Taking a neighbour's instance makes it when the neighbour has none yet.
        public void SetNeighbors(Terrain left, Terrain top, Terrain right, Terrain bottom)
        {
            IntPtr l = left != null ? left.InternalObject : IntPtr.Zero;
            IntPtr t = top != null ? top.InternalObject : IntPtr.Zero;
            IntPtr r = right != null ? right.InternalObject : IntPtr.Zero;
            IntPtr b = bottom != null ? bottom.InternalObject : IntPtr.Zero;
            Internal_SetNeighbors(InternalObject, l, t, r, b);
        }

        public Vector3 GetPosition()
        {
            return Internal_GetPosition(InternalObject);
        }

        public void Flush()
        {
            Internal_Flush(InternalObject);
        }

        internal void RemoveTrees(Vector2 position, float radius, int prototypeIndex)
        {
            INTERNAL_CALL_Internal_RemoveTrees(this, InternalObject, ref position, radius, prototypeIndex);
        }

        void OnTerrainChanged(TerrainChangedFlags flags)
        {
            Internal_OnTerrainChanged(InternalObject, flags);
        }

        void OnEnable()
        {
            Internal_OnEnable(InternalObject);
        }

        void OnDisable()
        {
            Internal_OnDisable(InternalObject);
        }

        public static extern Terrain activeTerrain
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern Terrain[] activeTerrains
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // A terrain object ready to draw and to collide with the data, registered at once.
        public static GameObject CreateTerrainGameObject(TerrainData assignTerrain)
        {
            GameObject gameObject = new GameObject("Terrain", typeof(Terrain), typeof(TerrainCollider));
            gameObject.isStatic = true;
            Terrain terrain = gameObject.GetComponent(typeof(Terrain)) as Terrain;
            TerrainCollider collider = gameObject.GetComponent(typeof(TerrainCollider)) as TerrainCollider;
            collider.terrainData = assignTerrain;
            terrain.terrainData = assignTerrain;
            terrain.OnEnable();
            return gameObject;
        }

        // Terrains whose data is gone stop drawing; terrains their data does not know re-register.
        // The loop walks a copy, since disabling and enabling change the active set.
        public static void ReconnectTerrainData()
        {
            List<Terrain> list = new List<Terrain>(activeTerrains);
            foreach (Terrain terrain in list)
            {
                if (terrain.terrainData == null)
                {
                    terrain.OnDisable();
                    continue;
                }
                if (!terrain.terrainData.HasUser(terrain.gameObject))
                {
                    terrain.OnDisable();
                    terrain.OnEnable();
                }
            }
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
