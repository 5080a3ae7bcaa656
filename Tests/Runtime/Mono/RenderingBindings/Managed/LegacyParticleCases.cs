using System.Collections.Generic;
using System.Globalization;
using System.Runtime.InteropServices;
using VaravEngine;

namespace RenderingScripts
{
    public static class LegacyParticleCases
    {
        static string F(float value)
        {
            return value.ToString("0.###", CultureInfo.InvariantCulture);
        }

        static string C(Color c)
        {
            return F(c.r) + "," + F(c.g) + "," + F(c.b) + "," + F(c.a);
        }

        // An ellipsoid emitter that emits only when asked.
        static ParticleEmitter NewEmitter(string name)
        {
            GameObject gameObject = new GameObject(name);
            ParticleEmitter emitter = (ParticleEmitter)gameObject.AddComponent("EllipsoidParticleEmitter");
            emitter.emit = false;
            return emitter;
        }

        public static string EmitterValues()
        {
            ParticleEmitter emitter = NewEmitter("values");
            emitter.minSize = -1;
            emitter.maxSize = -2;
            emitter.minEnergy = -3;
            emitter.maxEnergy = float.NaN;
            emitter.minEmission = -4;
            emitter.maxEmission = 7;
            emitter.rndAngularVelocity = -5;
            emitter.angularVelocity = -6;
            emitter.emitterVelocityScale = -7;
            emitter.worldVelocity = new Vector3(1, 2, 3);
            emitter.localVelocity = new Vector3(4, 5, 6);
            emitter.rndVelocity = new Vector3(-1, -2, -3);
            emitter.useWorldSpace = false;
            emitter.rndRotation = true;
            string text = emitter.emit + " " + emitter.enabled;
            emitter.emit = true;
            emitter.enabled = false;
            return text + " | " + emitter.emit + " " + emitter.enabled + " | " + F(emitter.minSize) + " " + F(emitter.maxSize) + " " +
                   F(emitter.minEnergy) + " " + F(emitter.maxEnergy) + " " + F(emitter.minEmission) + " " + F(emitter.maxEmission) + " " +
                   F(emitter.rndAngularVelocity) + " " + F(emitter.angularVelocity) + " " + F(emitter.emitterVelocityScale) + " | " +
                   emitter.worldVelocity + " " + emitter.localVelocity + " " + emitter.rndVelocity + " " + emitter.useWorldSpace + " " + emitter.rndRotation;
        }

        // Emission by count stops at the limit; an explicit particle into a full emitter is dropped.
        public static string Counts()
        {
            ParticleEmitter emitter = NewEmitter("counts");
            emitter.Emit(0);
            emitter.Emit(-5);
            string text = emitter.particleCount.ToString();
            emitter.Emit(20000);
            text += " " + emitter.particleCount;
            emitter.Emit(new Vector3(0, 0, 0), new Vector3(0, 0, 0), 1, 1, new Color(1, 1, 1, 1));
            text += " " + emitter.particleCount;
            emitter.ClearParticles();
            text += " " + emitter.particleCount;

            emitter.minEmission = 2.5f;
            emitter.maxEmission = 2.9f;
            emitter.Emit();
            return text + " | " + emitter.particleCount;
        }

        public static string ExplicitEmit()
        {
            ParticleEmitter emitter = NewEmitter("explicit");
            emitter.Emit(new Vector3(1, 2, 3), new Vector3(0, 1, 0), 1, 3, new Color(2, 0.5f, -1, 1));
            emitter.Emit(new Vector3(4, 5, 6), new Vector3(0, 0, 1), 2, 4, new Color(0, 0, 1, 0.5f), 90, 45);
            Particle[] particles = emitter.particles;
            string text = particles.Length.ToString();
            foreach (Particle p in particles)
                text += " | " + p.position + " " + p.velocity + " " + F(p.size) + " " + F(p.energy) + " " + F(p.startEnergy) + " " + F(p.rotation) + " " +
                        F(p.angularVelocity) + " " + C(p.color);
            return text;
        }

        static Particle NewParticle(float x, float energy, float startEnergy, float rotation)
        {
            Particle p = new Particle();
            p.position = new Vector3(x, 0, 0);
            p.velocity = new Vector3(0, x, 0);
            p.energy = energy;
            p.startEnergy = startEnergy;
            p.rotation = rotation;
            p.angularVelocity = -rotation;
            p.size = 1;
            p.color = new Color(1, 1, 1, 1);
            return p;
        }

        // Particles without energy are dropped in order; a start energy below the energy is raised.
        public static string Assign()
        {
            ParticleEmitter emitter = NewEmitter("assign");
            emitter.particles = new Particle[] {NewParticle(1, 2, 5, 90), NewParticle(2, 0, 5, 0), NewParticle(3, 4, 1, -30)};
            Particle[] back = emitter.particles;
            string text = emitter.particleCount.ToString();
            foreach (Particle p in back)
                text += " | " + F(p.position.x) + " " + F(p.velocity.y) + " " + F(p.energy) + " " + F(p.startEnergy) + " " + F(p.rotation) + " " +
                        F(p.angularVelocity);
            return text + " | " + Marshal.SizeOf(typeof(Particle)) + " " + Marshal.SizeOf(typeof(InternalEmitParticleArguments));
        }

        public static string TooMany()
        {
            ParticleEmitter emitter = NewEmitter("many");
            Particle[] particles = new Particle[20000];
            for (int i = 0; i < particles.Length; ++i)
                particles[i] = NewParticle(i, 1, 1, 0);
            emitter.particles = particles;
            return emitter.particleCount + " " + F(emitter.particles[16249].position.x) + " " + Trace.Raises(() => emitter.particles = null);
        }

        public static string Simulated()
        {
            ParticleEmitter emitter = NewEmitter("simulated");
            emitter.minEmission = 10;
            emitter.maxEmission = 10;
            emitter.emit = true;
            emitter.Simulate(1);
            return emitter.particleCount.ToString();
        }

        public static string AnimatorValues()
        {
            ParticleEmitter emitter = NewEmitter("animated");
            ParticleAnimator animator = (ParticleAnimator)emitter.gameObject.AddComponent(typeof(ParticleAnimator));
            string text = animator.doesAnimateColor + " " + animator.autodestruct + " " + F(animator.damping);
            animator.doesAnimateColor = false;
            animator.worldRotationAxis = new Vector3(0, 1, 0);
            animator.localRotationAxis = new Vector3(1, 0, 0);
            animator.sizeGrow = -0.5f;
            animator.rndForce = new Vector3(1, 1, 1);
            animator.force = new Vector3(0, -9, 0);
            // Kept as given: only a transfer brings it back within [0, 1].
            animator.damping = 1.5f;
            animator.autodestruct = true;
            text += " | " + animator.doesAnimateColor + " " + animator.worldRotationAxis + " " + animator.localRotationAxis + " " + F(animator.sizeGrow) +
                    " " + animator.rndForce + " " + animator.force + " " + F(animator.damping) + " " + animator.autodestruct;

            animator.colorAnimation = new Color[] {new Color(1, 0, 0, 1), new Color(0, 1, 0, 1), new Color(0, 0, 1, 1), new Color(0.5f, 0.5f, 0.5f, 0.5f),
                                                   new Color(2, -1, 0.25f, 0)};
            Color[] colors = animator.colorAnimation;
            text += " | " + colors.Length;
            foreach (Color c in colors)
                text += " " + C(c);
            return text + " | " + Trace.Raises(() => animator.colorAnimation = new Color[4]) + " | " + Trace.Raises(() => animator.colorAnimation = null) +
                   " | " + animator.colorAnimation.Length;
        }

        // The shortcuts are typed: their members need no cast.
        public static string Shortcuts()
        {
            ParticleEmitter emitter = NewEmitter("shortcut");
            emitter.maxSize = 3;
            return F(emitter.gameObject.particleEmitter.maxSize) + " " + F(emitter.transform.particleEmitter.maxSize) + " " +
                   (new GameObject("none").particleEmitter == null);
        }

        static string R(Rect r)
        {
            return F(r.X) + "," + F(r.Y) + "," + F(r.Width) + "," + F(r.Height);
        }

        static string Tiles(ParticleRenderer renderer)
        {
            Rect[] tiles = renderer.uvTiles;
            string text = tiles.Length.ToString();
            foreach (Rect r in tiles)
                text += " " + R(r);
            return text;
        }

        // The plain values are stored unchecked; the tile counts and cycles are repaired, and the
        // grid's tiles give way to assigned ones until the grid changes.
        public static string RendererValues()
        {
            ParticleEmitter emitter = NewEmitter("drawn");
            ParticleRenderer renderer = (ParticleRenderer)emitter.gameObject.AddComponent("ParticleRenderer");
            string text = renderer.particleRenderMode + " " + F(renderer.lengthScale) + " " + F(renderer.maxParticleSize) + " " +
                          renderer.uvAnimationXTile + " " + F(renderer.uvAnimationCycles) + " " + Tiles(renderer);
            renderer.particleRenderMode = (ParticleRenderMode)7;
            renderer.lengthScale = -1;
            renderer.velocityScale = -2;
            renderer.cameraVelocityScale = -3;
            renderer.SetMaxParticleSizeAlias(-4);
            renderer.uvAnimationXTile = 0;
            renderer.uvAnimationYTile = -1;
            renderer.uvAnimationCycles = -2;
            text += " | " + (int)renderer.particleRenderMode + " " + F(renderer.lengthScale) + " " + F(renderer.velocityScale) + " " +
                    F(renderer.cameraVelocityScale) + " " + F(renderer.GetMaxParticleSizeAlias()) + " " + renderer.uvAnimationXTile + " " +
                    renderer.uvAnimationYTile + " " + F(renderer.uvAnimationCycles);
            renderer.uvAnimationCycles = float.NaN;
            text += " " + F(renderer.uvAnimationCycles);

            renderer.SetUvAnimationXTileAlias(2);
            renderer.uvAnimationYTile = 2;
            text += " | " + renderer.GetUvAnimationXTileAlias() + " " + Tiles(renderer);
            renderer.uvTiles = new Rect[] {new Rect(0.1f, 0.2f, 0.3f, 0.4f)};
            text += " | " + Tiles(renderer);
            renderer.uvAnimationXTile = 1;
            text += " | " + Tiles(renderer) + " | " + Trace.Raises(() => renderer.uvTiles = null);
            renderer.reservedFloat = 5;
            renderer.reservedInt = 6;
            renderer.reservedObject = renderer;
            return text + " | " + F(renderer.reservedFloat) + " " + renderer.reservedInt + " " + (renderer.reservedObject == null);
        }

        public static string WithoutNativeObject()
        {
            ParticleEmitter bare = new ParticleEmitter();
            ParticleAnimator bareAnimator = new ParticleAnimator();
            ParticleEmitter destroyed = NewEmitter("destroyed");
            Object.DestroyImmediate(destroyed.gameObject);
            return Trace.Raises(() => bare.Emit(1)) + " " + Trace.Raises(() => { bool b = bare.emit; }) + " " +
                   Trace.Raises(() => { float f = bareAnimator.damping; }) + " " + Trace.Raises(() => destroyed.ClearParticles()) + " " +
                   Trace.Raises(() => { Particle[] p = destroyed.particles; }) + " " +
                   Trace.Raises(() => { Rect[] t = new ParticleRenderer().uvTiles; });
        }

        public static string DestroyAll()
        {
            foreach (Object emitter in Resources.FindObjectsOfTypeAll(typeof(ParticleEmitter)))
            {
                if (emitter)
                    Object.DestroyImmediate(((Component)emitter).gameObject);
            }
            return "ok";
        }
    }
}
