namespace VaravEngine
{
    // Where a particle system's particles live: in its own space, moving with its transform, or in
    // the world, left behind as the system moves.
    public enum ParticleSystemSimulationSpace
    {
        Local = 0,
        World = 1
    }
}
