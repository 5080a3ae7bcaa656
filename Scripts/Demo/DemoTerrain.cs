using VaravEngine;

// Builds a terrain ramp from script, rising from nothing to its full height along x, and in the
// first frame casts a ray down at its middle: the hit shows terrain data, the terrain object and
// its collider made by scripts and met by the physics scene.
public class DemoTerrain : MonoBehaviour
{
    bool m_Cast;

    void Start()
    {
        TerrainData data = new TerrainData();
        data.heightmapResolution = 33;
        data.size = new Vector3(32, 10, 32);
        int width = data.heightmapWidth, height = data.heightmapHeight;
        float[,] heights = new float[height, width];
        for (int z = 0; z < height; ++z)
            for (int x = 0; x < width; ++x)
                heights[z, x] = (float)x / (width - 1);
        data.SetHeights(0, 0, heights);
        Terrain.CreateTerrainGameObject(data);
    }

    void Update()
    {
        if (m_Cast)
            return;
        m_Cast = true;
        RaycastHit hit;
        if (Physics.Raycast(new Vector3(16, 100, 16), new Vector3(0, -1, 0), out hit, 200))
            Debug.Log(string.Format("DemoTerrain hit {0:F2}", hit.point.y));
        else
            Debug.Log("DemoTerrain missed the ramp");
    }
}
