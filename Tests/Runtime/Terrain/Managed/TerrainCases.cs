using System;
using VaravEngine;

namespace TerrainScripts
{
    public static class Trace
    {
        public static string Text = "";
        public static void Add(string entry) { Text = Text.Length == 0 ? entry : Text + " | " + entry; }
        public static string Take() { string text = Text; Text = ""; return text; }
    }

    // The terrain data's calls as scripts make them; each case answers what it saw.
    public static class TerrainDataCases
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
                return e.GetType().Name + ": " + e.Message;
            }
        }

        static TerrainData Data()
        {
            TerrainData data = new TerrainData();
            data.size = new Vector3(32, 10, 32);
            return data;
        }

        public static string Heights()
        {
            TerrainData data = Data();
            int w = data.heightmapWidth;
            float[,] block = new float[2, 3];
            block[1, 2] = 0.5f;
            data.SetHeights(4, 6, block);
            float[,] whole = data.GetHeights(0, 0, w, data.heightmapHeight);
            string text = w + " " + whole.GetLength(0) + "x" + whole.GetLength(1) + " " + whole[7, 6] + " " + data.GetHeight(6, 7);
            text += " | to the edge " + Raised(() => data.GetHeights(w - 3, 0, 3, 1));
            text += " | one past " + Raised(() => data.GetHeights(w - 3, 0, 4, 1));
            text += " | negative base " + Raised(() => data.GetHeights(-1, 0, 1, 1));
            text += " | negative width " + Raised(() => data.GetHeights(5, 0, -2, 1));
            return text;
        }

        // A rectangle before the map, or an array that is not the rectangle's, writes nothing.
        public static string BadSetHeights()
        {
            TerrainData data = Data();
            float[,] ones = new float[2, 2];
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                    ones[i, j] = 1;
            string text = "negative " + Raised(() => data.SetHeights(-1, 0, ones));
            text += " | delayed " + Raised(() => data.SetHeightsDelayLOD(0, -1, ones));
            text += " | past " + Raised(() => data.SetHeights(data.heightmapWidth - 1, 0, ones));
            float sum = 0;
            foreach (float h in data.GetHeights(0, 0, data.heightmapWidth, data.heightmapHeight))
                sum += h;
            return text + " | sum " + sum;
        }

        public static string Alphamaps()
        {
            TerrainData data = Data();
            SplatPrototype first = new SplatPrototype();
            first.tileSize = new Vector2(4, 5);
            data.splatPrototypes = new SplatPrototype[] { first, new SplatPrototype() };
            float[,,] empty = data.GetAlphamaps(0, 0, 0, 0);
            string text = data.alphamapLayers + " " + empty.GetLength(0) + "x" + empty.GetLength(1) + "x" + empty.GetLength(2);
            text += " | width -1 " + Raised(() => data.GetAlphamaps(0, 0, -1, 1));
            float[,,] one = data.GetAlphamaps(0, 0, 1, 1);
            text += " | texel " + one[0, 0, 0] + "," + one[0, 0, 1];
            text += " | textures " + data.alphamapTextureCount + " " + (data.GetAlphamapTexture(0) != null) + " " +
                    (data.GetAlphamapTexture(1) == null) + " " + (data.GetAlphamapTexture(-1) == null);
            text += " | tile " + data.splatPrototypes[0].tileSize.x + "," + data.splatPrototypes[0].tileSize.y;
            return text;
        }

        public static string DetailPrototypes()
        {
            TerrainData data = Data();
            GameObject grass = new GameObject("grass");
            DetailPrototype a = new DetailPrototype();
            a.prototype = grass;
            a.healthyColor = new Color(0.25f, 0.5f, 0.75f, 1);
            a.dryColor = new Color(1, 0, 0.5f, 0.25f);
            a.minWidth = 0.5f;
            a.maxWidth = 3;
            a.minHeight = 0.75f;
            a.maxHeight = 4;
            a.noiseSpread = 2.5f;
            a.bendFactor = 0.125f;
            a.renderMode = DetailRenderMode.VertexLit;
            a.usePrototypeMesh = true;
            data.detailPrototypes = new DetailPrototype[] { a, new DetailPrototype() };
            DetailPrototype[] back = data.detailPrototypes;
            DetailPrototype b = back[0];
            string text = back.Length + " " + (b.prototype == grass) + " " + b.healthyColor + " " + b.dryColor + " " + b.minWidth + " " +
                          b.maxWidth + " " + b.minHeight + " " + b.maxHeight + " " + b.noiseSpread + " " + b.bendFactor + " " +
                          b.renderMode + " " + b.usePrototypeMesh + " | default " + back[1].maxWidth + " " + back[1].renderMode;
            data.detailPrototypes = null;
            return text + " | cleared " + data.detailPrototypes.Length;
        }

        public static string DetailLayers()
        {
            TerrainData data = Data();
            string text = "no resolution " + data.GetSupportedLayers(0, 0, 4, 4).Length;
            data.detailPrototypes = new DetailPrototype[] { new DetailPrototype(), new DetailPrototype() };
            data.SetDetailResolution(32, 8);
            int[,] counts = new int[2, 3];
            counts[1, 2] = 7;
            data.SetDetailLayer(9, 10, 1, counts);
            int[,] read = data.GetDetailLayer(9, 10, 3, 2, 1);
            int[] layers = data.GetSupportedLayers(0, 0, 32, 32);
            text += " | " + data.detailResolution + " " + read[1, 2] + " " + layers.Length + ":" + layers[0];
            text += " | negative " + Raised(() => data.GetDetailLayer(0, 0, -1, 1, 0));
            return text;
        }

        public static string Trees()
        {
            TerrainData data = Data();
            data.treePrototypes = new TreePrototype[] { new TreePrototype() };
            TreeInstance tree = new TreeInstance();
            tree.position = new Vector3(0.5f, 0, 0.25f);
            tree.widthScale = 2;
            tree.heightScale = 3;
            tree.color = new Color32(1, 2, 3, 4);
            data.treeInstances = new TreeInstance[] { tree, tree };
            TreeInstance[] back = data.treeInstances;
            string text = back.Length + " " + back[1].position.x + "," + back[1].position.z + " " + back[1].widthScale + " " +
                          back[1].heightScale + " " + back[1].color.a;
            text += " | null " + Raised(() => data.treeInstances = null) + " " + data.treeInstances.Length;
            data.treeInstances = new TreeInstance[0];
            return text + " | emptied " + data.treeInstances.Length;
        }

        public static string Settings()
        {
            TerrainData data = Data();
            data.wavingGrassStrength = -3;
            data.wavingGrassAmount = 0.25f;
            data.wavingGrassSpeed = 9;
            data.wavingGrassTint = new Color(0.5f, 0.25f, 1, 0);
            data.heightmapResolution = 51;
            string text = data.wavingGrassStrength + " " + data.wavingGrassAmount + " " + data.wavingGrassSpeed + " " +
                          data.wavingGrassTint + " | " + data.heightmapResolution + " " + data.heightmapHeight + " " + data.size +
                          " " + data.heightmapScale;
            return text;
        }

        public static string DestroyedData()
        {
            TerrainData data = Data();
            VaravEngine.Object.DestroyImmediate(data);
            return Raised(() => { int w = data.heightmapWidth; });
        }

        public static string TreeData()
        {
            GameObject gameObject = new GameObject("tree");
            Tree tree = gameObject.AddComponent<Tree>();
            tree.data = null;
            string text = (tree.data == null) + "";
            VaravEngine.Object.DestroyImmediate(gameObject);
            return text + " | destroyed " + Raised(() => { object d = tree.data; });
        }
    }

    // The terrain script over its native instance.
    public static class TerrainScriptCases
    {
        public static string Lifecycle()
        {
            string text = "none " + Terrain.activeTerrains.Length + " " + (Terrain.activeTerrain == null);
            GameObject a = new GameObject("A");
            Terrain first = a.AddComponent<Terrain>();
            GameObject b = new GameObject("B");
            Terrain second = b.AddComponent<Terrain>();
            text += " | two " + Terrain.activeTerrains.Length + " " + (Terrain.activeTerrain == second) + " " +
                    (Terrain.activeTerrains[0] == first);
            second.enabled = false;
            text += " | one " + Terrain.activeTerrains.Length + " " + (Terrain.activeTerrain == null);
            VaravEngine.Object.DestroyImmediate(a);
            VaravEngine.Object.DestroyImmediate(b);
            return text + " | gone " + Terrain.activeTerrains.Length;
        }

        public static string Settings()
        {
            GameObject gameObject = new GameObject("Terrain");
            Terrain terrain = gameObject.AddComponent<Terrain>();
            string text = terrain.heightmapPixelError + " " + terrain.basemapDistance + " " + terrain.treeDistance + " " +
                          terrain.treeBillboardDistance + " " + terrain.treeMaximumFullLODCount + " " + terrain.detailObjectDistance +
                          " " + (int)terrain.editorRenderFlags + " " + terrain.castShadows;
            terrain.lightmapSize = 7;
            terrain.detailObjectDensity = 1.5f;
            terrain.castShadows = false;
            terrain.treeDistance = 300;
            text += " | " + terrain.lightmapSize + " " + terrain.detailObjectDensity + " " + terrain.castShadows + " " + terrain.treeDistance;
            TerrainData data = new TerrainData();
            data.size = new Vector3(32, 10, 32);
            float[,] raised = new float[33, 33];
            for (int z = 0; z < 33; ++z)
                for (int x = 0; x < 33; ++x)
                    raised[z, x] = 0.5f;
            data.SetHeights(0, 0, raised);
            terrain.terrainData = data;
            gameObject.transform.position = new Vector3(100, 3, 0);
            text += " | " + (terrain.terrainData == data) + " " + terrain.SampleHeight(new Vector3(116, 0, 16)).ToString("F2") + " " +
                    terrain.GetPosition();
            terrain.terrainData = null;
            text += " | " + (terrain.terrainData == null);
            VaravEngine.Object.DestroyImmediate(gameObject);
            return text;
        }
    }

    // Makes a sloped terrain with a collider under it on its first frame, and later, when asked,
    // destroys the data.
    public class SlopeBuilder : MonoBehaviour
    {
        public static TerrainData Data;

        void Start()
        {
            TerrainData data = new TerrainData();
            data.size = new Vector3(64, 20, 32);
            int w = data.heightmapWidth, h = data.heightmapHeight;
            float[,] heights = new float[h, w];
            for (int z = 0; z < h; ++z)
                for (int x = 0; x < w; ++x)
                    heights[z, x] = 0.25f + 0.5f * x / (w - 1);
            data.SetHeights(0, 0, heights);
            GameObject terrain = new GameObject("Terrain");
            terrain.transform.position = new Vector3(10, 1, 20);
            terrain.AddComponent<Terrain>().terrainData = data;
            terrain.AddComponent<TerrainCollider>().terrainData = data;
            Data = data;
            Trace.Add("built");
        }

        public static string RayDown(float x, float z)
        {
            RaycastHit hit;
            if (!Physics.Raycast(new Vector3(x, 100, z), new Vector3(0, -1, 0), out hit, 200))
                return "miss";
            return hit.point.y.ToString("F3") + " " + hit.collider.GetType().Name + " " + hit.TextureCoordinate.x.ToString("F3") + "," +
                   hit.TextureCoordinate.y.ToString("F3");
        }

        public static string Expected(float u, float v)
        {
            return (1 + Data.GetInterpolatedHeight(u, v)).ToString("F3");
        }

        public static void DestroyData()
        {
            VaravEngine.Object.DestroyImmediate(Data);
        }
    }
}
