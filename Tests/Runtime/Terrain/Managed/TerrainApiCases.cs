using System;
using System.Reflection;
using VaravEngine;

namespace TerrainScripts
{
    // What scripts see of terrain data, its prototypes and the terrain script; each case answers
    // what it saw.
    public static class TerrainApiCases
    {
        static string Raised(Action action)
        {
            try
            {
                action();
                return "none";
            }
            catch (Exception e)
            {
                return e.GetType().Name;
            }
        }

        static TerrainData Data()
        {
            TerrainData data = new TerrainData();
            data.size = new Vector3(32, 10, 32);
            return data;
        }

        static float[,] Filled(int rows, int columns, float value)
        {
            float[,] heights = new float[rows, columns];
            for (int z = 0; z < rows; ++z)
                for (int x = 0; x < columns; ++x)
                    heights[z, x] = value;
            return heights;
        }

        static float Sum(float[,] values)
        {
            float sum = 0;
            foreach (float v in values)
                sum += v;
            return sum;
        }

        // Nothing of a refused region is written, though part of it lies inside the map.
        public static string Heights()
        {
            TerrainData data = Data();
            int w = data.heightmapWidth, h = data.heightmapHeight;
            string text = "whole " + Raised(() => data.SetHeights(0, 0, Filled(h, w, 0.25f)));
            text += " | wider " + Raised(() => data.SetHeights(0, 0, Filled(h, w + 1, 1)));
            text += " | before " + Raised(() => data.SetHeights(-1, 0, Filled(1, 1, 1)));
            text += " | below " + Raised(() => data.SetHeights(0, -1, Filled(1, 1, 1)));
            text += " | above " + Raised(() => data.SetHeights(0, h - 1, Filled(2, 1, 1)));
            text += " | null " + Raised(() => data.SetHeights(0, 0, null));
            float[,] whole = data.GetHeights(0, 0, w, h);
            text += " | kept " + (Sum(whole) == Sum(Filled(h, w, whole[0, 0]))) + " " + whole[h - 1, w - 1];
            float[,] pair = new float[1, 2];
            pair[0, 0] = 1.5f;
            pair[0, 1] = -0.2f;
            data.SetHeights(3, 4, pair);
            float[,] back = data.GetHeights(3, 4, 2, 1);
            text += " | clamped " + back[0, 0] + " " + back[0, 1];
            data.heightmapResolution = 100;
            text += " | resolution " + data.heightmapResolution;
            data.heightmapResolution = 10;
            return text + " " + data.heightmapResolution + " " + data.heightmapWidth;
        }

        public static string Alphamaps()
        {
            TerrainData data = Data();
            data.alphamapResolution = 5000;
            string text = "resolution " + data.alphamapResolution;
            data.alphamapResolution = 4;
            text += " " + data.alphamapResolution + " | textures " + data.alphamapTextures.Length;
            data.splatPrototypes = new SplatPrototype[] { new SplatPrototype(), new SplatPrototype() };
            int r = data.alphamapResolution;
            float[,,] second = new float[r, r, 2];
            for (int y = 0; y < r; ++y)
                for (int x = 0; x < r; ++x)
                    second[y, x, 1] = 1;
            data.SetAlphamaps(0, 0, second);
            text += " | short " + Raised(() => data.SetAlphamaps(0, 0, new float[1, 1, 1]));
            text += " | past " + Raised(() => data.SetAlphamaps(r - 1, 0, new float[1, 2, 2]));
            text += " " + Raised(() => data.SetAlphamaps(0, r, new float[1, 1, 2]));
            text += " | read past " + Raised(() => data.GetAlphamaps(0, r - 1, 1, 2));
            text += " " + Raised(() => data.GetAlphamaps(r, 0, 1, 1));
            float[,,] back = data.GetAlphamaps(0, 0, r, r);
            float first = 0, other = 0;
            for (int y = 0; y < r; ++y)
                for (int x = 0; x < r; ++x)
                {
                    first += back[y, x, 0];
                    other += back[y, x, 1];
                }
            text += " | kept " + first + " " + other / (r * r);
            Texture2D[] textures = data.alphamapTextures;
            return text + " | textures " + textures.Length + " " + (textures[0] == data.GetAlphamapTexture(0));
        }

        public static string Details()
        {
            TerrainData data = Data();
            data.detailPrototypes = new DetailPrototype[] { new DetailPrototype() };
            data.SetDetailResolution(64, 0);
            string text = "resolution " + data.detailResolution + " " +
                          typeof(TerrainData).GetProperty("detailResolutionPerPatch", BindingFlags.NonPublic | BindingFlags.Instance)
                              .GetValue(data, null);
            int[,] densities = new int[1, 2];
            densities[0, 0] = 300;
            densities[0, 1] = -5;
            data.SetDetailLayer(2, 3, 0, densities);
            int[,] back = data.GetDetailLayer(2, 3, 2, 1, 0);
            return text + " | densities " + back[0, 0] + " " + back[0, 1];
        }

        public static string Prototypes()
        {
            DetailPrototype detail = new DetailPrototype();
            string text = detail.renderMode + " " + detail.minWidth + ".." + detail.maxWidth + " " + detail.minHeight + ".." +
                          detail.maxHeight + " " + detail.noiseSpread + " " + detail.bendFactor + " " + detail.usePrototypeMesh + " " +
                          (detail.healthyColor == new Color(67 / 255.0f, 249 / 255.0f, 42 / 255.0f, 1)) + " " +
                          (detail.dryColor == new Color(205 / 255.0f, 188 / 255.0f, 26 / 255.0f, 1));
            SplatPrototype splat = new SplatPrototype();
            text += " | splat " + splat.tileSize.x + "," + splat.tileSize.y + " " + splat.tileOffset.x + "," + splat.tileOffset.y;
            TreePrototype tree = new TreePrototype();
            text += " | tree " + (tree.prefab == null) + " " + tree.bendFactor;
            TreeInstance instance = new TreeInstance();
            instance.color = new Color(1, 0.5f, 0, 1);
            instance.lightmapColor = new Color(0.25f, 1, 1, 0);
            text += " | colour " + (instance.color.g == 127 / 255.0f) + " " + instance.color.r + " " +
                    (instance.lightmapColor.r == 63 / 255.0f) + " " + instance.lightmapColor.a;
            return text + " | record " + System.Runtime.InteropServices.Marshal.SizeOf(typeof(TreeInstance));
        }

        // The prototypes read are copies: only an assigned array reaches the data.
        public static string TreePrototypes()
        {
            TerrainData data = Data();
            TreePrototype pine = new TreePrototype();
            pine.bendFactor = 0.5f;
            data.treePrototypes = new TreePrototype[] { pine };
            TreePrototype[] read = data.treePrototypes;
            read[0].bendFactor = 3;
            pine.bendFactor = 4;
            string text = "copied " + data.treePrototypes[0].bendFactor;
            data.treePrototypes = read;
            text += " assigned " + data.treePrototypes[0].bendFactor;
            string raised = "none";
            try
            {
                data.treePrototypes = new TreePrototype[] { pine, null };
            }
            catch (NullReferenceException e)
            {
                raised = e.Message;
            }
            text += " | null " + raised + " " + data.treePrototypes.Length;
            text += " | details " + Raised(() => data.detailPrototypes = new DetailPrototype[] { null });
            return text + " | splats " + Raised(() => data.splatPrototypes = new SplatPrototype[] { new SplatPrototype(), null }) + " " +
                   data.alphamapLayers;
        }

        public static Terrain Kept;

        public static string NewTerrain()
        {
            GameObject gameObject = new GameObject("Terrain");
            Terrain terrain = gameObject.AddComponent<Terrain>();
            Kept = terrain;
            return terrain.treeDistance + " " + terrain.treeBillboardDistance + " " + terrain.treeCrossFadeLength + " " +
                   terrain.treeMaximumFullLODCount + " " + terrain.detailObjectDistance + " " + terrain.detailObjectDensity + " " +
                   terrain.heightmapPixelError + " " + terrain.basemapDistance + " " + terrain.heightmapMaximumLOD + " " +
                   terrain.castShadows + " " + terrain.lightmapIndex + " " + terrain.lightmapSize + " " + terrain.drawTreesAndFoliage +
                   " " + (terrain.terrainData == null) + " " + (terrain.materialTemplate == null);
        }

        public static long KeptInstance()
        {
            return Kept.InternalObject.ToInt64();
        }

        public static string ReadKept()
        {
            return Kept.treeDistance + " " + Kept.lightmapIndex + " " + Kept.castShadows;
        }

        public static string Lightmaps()
        {
            Kept.ShiftLightmapIndex(3);
            string text = "shifted " + Kept.lightmapIndex;
            Kept.SetLightmapIndex(-1);
            Kept.splatmapDistance = 250;
            text += " | set " + Kept.lightmapIndex + " " + Kept.basemapDistance;
            Kept.basemapDistance = 750;
            return text + " " + Kept.splatmapDistance;
        }

        public static int KeptLightmapIndex()
        {
            return Kept.lightmapIndex;
        }

        public static void DestroyKept()
        {
            VaravEngine.Object.DestroyImmediate(Kept.gameObject);
            Kept = null;
        }

        static IntPtr RawInstance(Terrain terrain)
        {
            FieldInfo field = typeof(Terrain).GetField("m_TerrainInstance", BindingFlags.NonPublic | BindingFlags.Instance);
            return (IntPtr)field.GetValue(terrain);
        }

        // A terrain whose object never ran has no instance until its destruction asks for one.
        public static string DestroyWithoutInstance()
        {
            GameObject gameObject = new GameObject("Asleep");
            gameObject.SetActive(false);
            Terrain terrain = gameObject.AddComponent<Terrain>();
            string text = "before " + (RawInstance(terrain) == IntPtr.Zero) + " " + Terrain.activeTerrains.Length;
            typeof(Terrain).GetMethod("OnDestroy", BindingFlags.NonPublic | BindingFlags.Instance).Invoke(terrain, null);
            text += " | after " + (RawInstance(terrain) == IntPtr.Zero) + " " + Terrain.activeTerrains.Length;
            VaravEngine.Object.DestroyImmediate(gameObject);
            return text;
        }

        public static string CreateObject()
        {
            TerrainData data = Data();
            GameObject made = Terrain.CreateTerrainGameObject(data);
            Terrain terrain = made.GetComponent<Terrain>();
            TerrainCollider collider = made.GetComponent<TerrainCollider>();
            string text = made.name + " " + made.activeSelf + " " + (terrain.terrainData == data) + " " + (collider.terrainData == data) +
                          " " + (Terrain.activeTerrain == terrain) + " " + Terrain.activeTerrains.Length;
            GameObject empty = Terrain.CreateTerrainGameObject(null);
            text += " | no data " + (empty.GetComponent<Terrain>().terrainData == null) + " " +
                    (empty.GetComponent<TerrainCollider>() != null) + " " + Terrain.activeTerrains.Length;
            empty.GetComponent<Terrain>().SetNeighbors(null, null, null, null);
            VaravEngine.Object.DestroyImmediate(made);
            VaravEngine.Object.DestroyImmediate(empty);
            return text + " | gone " + Terrain.activeTerrains.Length;
        }

        // A terrain whose data was destroyed leaves the active set for good; the others stay.
        public static string Reconnect()
        {
            TerrainData lost = Data();
            GameObject a = new GameObject("Lost");
            Terrain first = a.AddComponent<Terrain>();
            first.terrainData = lost;
            GameObject b = new GameObject("Kept");
            Terrain second = b.AddComponent<Terrain>();
            second.terrainData = Data();
            string text = "before " + Terrain.activeTerrains.Length;
            VaravEngine.Object.DestroyImmediate(lost);
            Terrain.ReconnectTerrainData();
            text += " | after " + Terrain.activeTerrains.Length + " " + (Terrain.activeTerrains[0] == second);
            Terrain.ReconnectTerrainData();
            text += " | again " + Terrain.activeTerrains.Length;
            VaravEngine.Object.DestroyImmediate(a);
            VaravEngine.Object.DestroyImmediate(b);
            return text;
        }
    }
}
