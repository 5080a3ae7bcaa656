using VaravEngine;

// The level's terrain, 20 m across round the walk with a gentle rise at its far edge, as the level
// stores it: its collider, and the Terrain that draws its one violet texture layer over all of it,
// three trees behind the walk and a patch of grass in front of it. A box dropped from 5 m over it
// comes to rest on it.
public class TourTerrain : MonoBehaviour
{
    const int kResolution = 33;
    static readonly Vector3 kSize = new Vector3(20f, 2f, 20f);
    static readonly Vector3 kDropAt = new Vector3(3f, 5f, 1f);

    Rigidbody m_Body;
    int m_StillFrames;
    bool m_Rested;
    Vector3[] m_Trees = new Vector3[0];

    void Start()
    {
        TerrainCollider collider = GetComponent<TerrainCollider>();
        TerrainData data = collider != null ? collider.terrainData : null;
        Terrain terrain = GetComponent<Terrain>();
        if (data == null || terrain == null || terrain.terrainData != data)
        {
            Debug.Log("Tour: no terrain data on the level's terrain, or no Terrain drawing it");
            return;
        }
        Debug.Log("Tour: the terrain's stored height map is " + data.heightmapResolution + " samples across, " +
                  TourGuide.Format(data.size.x) + " m wide and " + TourGuide.Format(data.GetHeight(16, kResolution - 1)) +
                  " m high at its far edge");
        SplatPrototype[] layers = data.splatPrototypes;
        TreePrototype[] prototypes = data.treePrototypes;
        DetailPrototype[] details = data.detailPrototypes;
        Debug.Log("Tour: the terrain's stored layers are " + layers.Length + " texture layer, " + prototypes.Length + " tree prototype (" +
                  (prototypes.Length > 0 && prototypes[0].prefab != null ? prototypes[0].prefab.name : "none") + ") and " +
                  details.Length + " grass prototype");
        if (layers.Length > 0 && layers[0].texture != null)
        {
            Color ground = layers[0].texture.GetPixel(0, 0);
            Debug.Log("Tour: the terrain's ground is " + Mathf.RoundToInt(ground.r * 255f) + " " + Mathf.RoundToInt(ground.g * 255f) + " " +
                      Mathf.RoundToInt(ground.b * 255f));
        }

        GameObject box = GameObject.CreatePrimitive(PrimitiveType.Cube);
        box.name = "Falling Body";
        box.transform.position = kDropAt;
        m_Body = box.AddComponent<Rigidbody>();

        TreeInstance[] trees = data.treeInstances;
        m_Trees = new Vector3[trees.Length];
        for (int i = 0; i < trees.Length; i++)
            m_Trees[i] = trees[i].position;
        int patches = 0;
        foreach (int count in data.GetDetailLayer(0, 0, data.detailWidth, data.detailHeight, 0))
            patches += count > 0 ? 1 : 0;
        Debug.Log("Tour: the terrain holds " + trees.Length + " trees and " + patches + " squares of grass");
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
        for (int i = 0; i < m_Trees.Length; i++)
            TourGuide.LogOnScreen("tree-" + i, transform.position + new Vector3(m_Trees[i].x * kSize.x, 0.5f, m_Trees[i].z * kSize.z));
    }
}
