using VaravEngine;

// The level's terrain, 20 m across round the walk with a gentle rise at its far edge, as its stored
// data and collider give it, shown by a terrain made here with one violet texture layer over all of
// it, three trees behind the walk and a patch of grass in front of it; a box dropped from 5 m over
// it comes to rest on it.
public class TourTerrain : MonoBehaviour
{
    const int kResolution = 33;
    static readonly Vector3 kSize = new Vector3(20f, 2f, 20f);
    static readonly Vector3 kDropAt = new Vector3(3f, 5f, 1f);
    static readonly Color kBark = new Color(0.45f, 0.25f, 0.1f, 1f);
    // A colour nothing else in the level has, so the last frame shows the layer wherever the ground is.
    static readonly Color kGround = new Color(0.55f, 0.2f, 0.85f, 1f);

    Rigidbody m_Body;
    int m_StillFrames;
    bool m_Rested;

    void Start()
    {
        TerrainCollider collider = GetComponent<TerrainCollider>();
        TerrainData data = collider != null ? collider.terrainData : null;
        if (data == null)
        {
            Debug.Log("Tour: no terrain data on the level's terrain");
            return;
        }
        Debug.Log("Tour: the terrain's stored height map is " + data.heightmapResolution + " samples across, " +
                  TourGuide.Format(data.size.x) + " m wide and " + TourGuide.Format(data.GetHeight(16, kResolution - 1)) +
                  " m high at its far edge");
        AddGround(data);
        AddTrees(data);
        AddGrass(data);

        Terrain terrain = gameObject.AddComponent<Terrain>();
        terrain.terrainData = data;

        GameObject box = GameObject.CreatePrimitive(PrimitiveType.Cube);
        box.name = "Falling Body";
        box.transform.position = kDropAt;
        m_Body = box.AddComponent<Rigidbody>();

        int patches = 0;
        foreach (int count in data.GetDetailLayer(0, 0, data.detailWidth, data.detailHeight, 0))
            patches += count > 0 ? 1 : 0;
        Debug.Log("Tour: the terrain holds " + data.treeInstances.Length + " trees and " + patches + " squares of grass");
    }

    static void AddGround(TerrainData data)
    {
        Texture2D ground = new Texture2D(4, 4);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++)
                ground.SetPixel(x, y, kGround);
        ground.Apply();
        SplatPrototype layer = new SplatPrototype();
        layer.texture = ground;
        layer.tileSize = new Vector2(4f, 4f);
        data.splatPrototypes = new SplatPrototype[] { layer };
        // The one layer weighs all of every point.
        float[,,] weights = new float[data.alphamapHeight, data.alphamapWidth, 1];
        for (int y = 0; y < data.alphamapHeight; y++)
            for (int x = 0; x < data.alphamapWidth; x++)
                weights[y, x, 0] = 1f;
        data.SetAlphamaps(0, 0, weights);
        Debug.Log("Tour: the terrain's ground is " + Mathf.RoundToInt(kGround.r * 255f) + " " + Mathf.RoundToInt(kGround.g * 255f) + " " +
                  Mathf.RoundToInt(kGround.b * 255f));
    }

    static void AddTrees(TerrainData data)
    {
        GameObject trunk = GameObject.CreatePrimitive(PrimitiveType.Cylinder);
        trunk.name = "Tree Prefab";
        Destroy(trunk.GetComponent<Collider>());
        // Trees are drawn through their prefab's material, with its billboard beyond the tree distance.
        // The tree shader is unlit in the material's colour: left white, the trunks would vanish
        // against the white terrain.
        Material bark = new Material(Shader.Find("Terrain/Tree Soft Occlusion"));
        bark.SetColor("_Color", kBark);
        trunk.GetComponent<Renderer>().material = bark;
        trunk.SetActive(false);
        TreePrototype prototype = new TreePrototype();
        prototype.prefab = trunk;
        data.treePrototypes = new TreePrototype[] { prototype };
        // Three in a row behind the walk, 14 m into the terrain, to its right: clear of the walker and
        // its sparks in the picture.
        TreeInstance[] trees = new TreeInstance[3];
        for (int i = 0; i < trees.Length; i++)
        {
            trees[i].position = TreeAt(i);
            trees[i].widthScale = 1f;
            trees[i].heightScale = 1.5f;
            trees[i].color = new Color(1f, 1f, 1f, 1f);
            trees[i].lightmapColor = new Color(1f, 1f, 1f, 1f);
            trees[i].prototypeIndex = 0;
        }
        data.treeInstances = trees;
    }

    static Vector3 TreeAt(int i)
    {
        return new Vector3(0.6f + 0.1f * i, 0f, 0.7f);
    }

    static void AddGrass(TerrainData data)
    {
        Texture2D blade = new Texture2D(4, 4);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++)
                blade.SetPixel(x, y, new Color(0.2f, 0.6f, 0.1f, 1f));
        blade.Apply();
        DetailPrototype grass = new DetailPrototype();
        grass.prototypeTexture = blade;
        grass.renderMode = DetailRenderMode.GrassBillboard;
        data.detailPrototypes = new DetailPrototype[] { grass };
        data.SetDetailResolution(32, 8);
        int[,] layer = new int[8, 8];
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                layer[y, x] = 4;
        // Squares 8 to 15 of 32 across and 4 to 11 deep: in front of the walk, to its left.
        data.SetDetailLayer(8, 4, 0, layer);
    }

    void FixedUpdate()
    {
        if (m_Body == null || m_Rested)
            return;
        m_StillFrames = m_Body.velocity.Magnitude < 0.01f ? m_StillFrames + 1 : 0;
        if (m_StillFrames >= 10)
        {
            m_Rested = true;
            Debug.Log("Tour: the body came to rest on the terrain at " + TourGuide.Format(m_Body.position));
        }
    }

    void LateUpdate()
    {
        if (!m_Rested)
            return;
        TourGuide.LogOnScreen("terrain", new Vector3(-6f, 0f, 2f));
        // Half a metre up each trunk, from its place on the terrain.
        for (int i = 0; i < 3; i++)
        {
            Vector3 place = TreeAt(i);
            TourGuide.LogOnScreen("tree-" + i, transform.position + new Vector3(place.x * kSize.x, 0.5f, place.z * kSize.z));
        }
    }
}
