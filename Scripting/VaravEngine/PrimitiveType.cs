namespace VaravEngine
{
    // The shapes GameObject.CreatePrimitive builds; the engine refuses any other value.
    public enum PrimitiveType
    {
        Sphere = 0,
        Capsule = 1,
        Cylinder = 2,
        Cube = 3,
        Plane = 4,
        Quad = 5
    }
}
