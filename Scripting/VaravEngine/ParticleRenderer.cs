using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // Draws the particles of its game object's legacy emitter as quads facing the camera, streaks
    // along their motion or flat squares, with a texture sheet stepped over each particle's life.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class ParticleRenderer : Renderer
    {
        public ParticleRenderer()
        {
        }

        public extern ParticleRenderMode particleRenderMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float lengthScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float velocityScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float cameraVelocityScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // A fraction of the view's width.
        public extern float maxParticleSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int uvAnimationXTile
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int uvAnimationYTile
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float uvAnimationCycles
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Older spellings of two of the properties above.
        public int GetUvAnimationXTileAlias()
        {
            return uvAnimationXTile;
        }

        public void SetUvAnimationXTileAlias(int value)
        {
            uvAnimationXTile = value;
        }

        public float GetMaxParticleSizeAlias()
        {
            return maxParticleSize;
        }

        public void SetMaxParticleSizeAlias(float value)
        {
            maxParticleSize = value;
        }

        // A copy of the tile table; setting it replaces the table until the grid changes.
        public extern Rect[] uvTiles
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Kept for scripts written against older versions; nothing reads or keeps them.
        public Object reservedObject
        {
            get { return null; }
            set { }
        }

        public float reservedFloat
        {
            get { return 0.0f; }
            set { }
        }

        public int reservedInt
        {
            get { return 0; }
            set { }
        }
    }
}
