namespace VaravEngine
{
    // How frictions and bounciness of two touching colliders combine.
    public enum PhysicMaterialCombine
    {
        Average = 0,
        Multiply = 1,
        Minimum = 2,
        Maximum = 3
    }
}
