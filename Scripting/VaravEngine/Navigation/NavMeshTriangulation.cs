namespace VaravEngine
{
    // The whole navigation mesh as triangles: three indices into vertices per triangle and the
    // navigation layer of each triangle.
    public struct NavMeshTriangulation
    {
        public Vector3[] vertices;
        public int[] indices;
        public int[] layers;
    }
}
