using System.Collections.Generic;
using System.Globalization;
using System.Runtime.InteropServices;
using VaravEngine;

namespace RenderingScripts
{
    // The host's view of the particle calls: how often they have waited for pending updates.
    public static class ParticleHost
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern long SyncCount();
    }

    public static class ParticleSystemCases
    {
        static string F(float value)
        {
            return value.ToString("0.######", CultureInfo.InvariantCulture);
        }

        static string C(float channel)
        {
            return channel.ToString("0.###", CultureInfo.InvariantCulture);
        }

        // A stopped system: nothing plays on its own.
        public static ParticleSystem NewSystem(string name)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.SetActive(false);
            ParticleSystem system = (ParticleSystem)gameObject.AddComponent(typeof(ParticleSystem));
            system.playOnAwake = false;
            gameObject.SetActive(true);
            return system;
        }

        static ParticleSystem.Particle NewParticle(float lifetime, float startLifetime, float size)
        {
            ParticleSystem.Particle particle = new ParticleSystem.Particle();
            particle.lifetime = lifetime;
            particle.startLifetime = startLifetime;
            particle.size = size;
            return particle;
        }

        static ParticleSystem.Particle[] Particles(int count, float lifetime)
        {
            ParticleSystem.Particle[] particles = new ParticleSystem.Particle[count];
            for (int i = 0; i < count; ++i)
                particles[i] = NewParticle(lifetime, 10, i + 1);
            return particles;
        }

        // Each property set on a system of its own, for the host to read what the setter did.
        public static ParticleSystem Set(string property, float value)
        {
            ParticleSystem system = NewSystem(property);
            // A fresh system has its settings just read: the flag is what the setter leaves.
            system.Play();
            system.Stop();
            switch (property)
            {
                case "startDelay": system.startDelay = value; break;
                case "time": system.time = value; break;
                case "playbackSpeed": system.playbackSpeed = value; break;
                case "maxParticles": system.maxParticles = (int)value; break;
                case "enableEmission": system.enableEmission = value != 0; break;
                case "emissionRate": system.emissionRate = value; break;
                case "startSpeed": system.startSpeed = value; break;
                case "startSize": system.startSize = value; break;
                case "startRotation": system.startRotation = value; break;
                case "startLifetime": system.startLifetime = value; break;
                case "gravityModifier": system.gravityModifier = value; break;
                case "simulationSpace": system.simulationSpace = (ParticleSystemSimulationSpace)(int)value; break;
                case "randomSeed": system.randomSeed = (uint)value; break;
                case "loop": system.loop = value != 0; break;
                case "playOnAwake": system.playOnAwake = value != 0; break;
            }
            return system;
        }

        // What the getters answer after the setters, and the colour's byte rounding.
        public static string ReadBack()
        {
            ParticleSystem system = NewSystem("read");
            system.startDelay = -1;
            system.time = -2;
            system.playbackSpeed = -3;
            system.maxParticles = -5;
            system.emissionRate = 7;
            system.startSpeed = 8;
            system.startSize = 9;
            system.startRotation = 10;
            system.startLifetime = 11;
            system.gravityModifier = 12;
            system.randomSeed = 4000000000u;
            system.loop = false;
            system.startColor = new Color(0.5f, 2, -1, 0.25f);
            Color c = system.startColor;
            string text = F(system.startDelay) + " " + F(system.time) + " " + F(system.playbackSpeed) + " " + system.maxParticles + " " +
                          F(system.emissionRate) + " " + F(system.startSpeed) + " " + F(system.startSize) + " " + F(system.startRotation) + " " +
                          F(system.startLifetime) + " " + F(system.gravityModifier) + " " + system.randomSeed + " " + system.loop + " | " +
                          C(c.r) + " " + C(c.g) + " " + C(c.b) + " " + C(c.a) + " |";
            foreach (int space in new int[] {1, 7, -1, 0})
            {
                system.simulationSpace = (ParticleSystemSimulationSpace)space;
                text += " " + system.simulationSpace;
            }
            return text;
        }

        static string States(ParticleSystem system)
        {
            return (system.isPlaying ? "playing" : "") + (system.isStopped ? "stopped" : "") + (system.isPaused ? "paused" : "");
        }

        // The three states through play, pause, stop and a restarting fast-forward.
        public static string Playback()
        {
            ParticleSystem system = NewSystem("playback");
            string text = States(system);
            system.Play(false);
            text += " " + States(system);
            system.Pause(false);
            text += " " + States(system) + " " + system.IsAlive(false);
            system.Stop(false);
            text += " " + States(system) + " " + system.IsAlive(false);
            system.Simulate(1, false, true);
            return text + " " + States(system) + " " + F(system.time);
        }

        public static string SetAndGet()
        {
            ParticleSystem system = NewSystem("particles");
            string text = "";
            system.SetParticles(Particles(10, 1), -1);
            text += system.particleCount;
            system.SetParticles(Particles(10, 1), 20);
            text += " " + system.particleCount;
            system.SetParticles(Particles(10, 1), 4);
            text += " " + system.particleCount;
            system.SetParticles(null, 3);
            text += " " + system.particleCount;

            // A lifetime beyond the start lifetime is cut, in the caller's array too.
            ParticleSystem.Particle[] cut = new ParticleSystem.Particle[] {NewParticle(5, 2, 1)};
            system.SetParticles(cut, 1);
            ParticleSystem.Particle[] one = new ParticleSystem.Particle[1];
            system.GetParticles(one);
            text += " | " + F(cut[0].lifetime) + " " + F(one[0].lifetime);

            // Negative lifetimes are dropped.
            ParticleSystem.Particle[] mixed = new ParticleSystem.Particle[] {NewParticle(1, 2, 1), NewParticle(-1, 2, 2), NewParticle(1, 2, 3),
                                                                             NewParticle(-0.5f, 2, 4), NewParticle(0, 2, 5)};
            system.SetParticles(mixed, -1);
            ParticleSystem.Particle[] survivors = new ParticleSystem.Particle[8];
            for (int i = 0; i < survivors.Length; ++i)
                survivors[i].size = 99;
            int count = system.GetParticles(survivors);
            List<string> sizes = new List<string>();
            foreach (ParticleSystem.Particle p in survivors)
                sizes.Add(F(p.size));
            text += " | " + count + " " + system.particleCount + " " + string.Join(",", sizes.ToArray());

            // A short array takes the first particles; a null one none.
            ParticleSystem.Particle[] shortArray = new ParticleSystem.Particle[2];
            text += " | " + system.GetParticles(shortArray) + " " + F(shortArray[0].size) + " " + F(shortArray[1].size) + " " + system.GetParticles(null);
            return text;
        }

        // Every field through SetParticles and GetParticles, and the degree accessors (traced); the
        // system, for the host to read the stored radians.
        public static ParticleSystem RoundTrip()
        {
            ParticleSystem system = NewSystem("roundtrip");
            ParticleSystem.Particle p = new ParticleSystem.Particle();
            p.position = new Vector3(1, 2, 3);
            p.velocity = new Vector3(4, 5, 6);
            p.axisOfRotation = new Vector3(0, 0, 1);
            p.rotation = 90;
            p.angularVelocity = -45;
            p.size = 2.5f;
            p.color = new Color32(10, 20, 30, 40);
            p.randomSeed = 0xDEADBEEF;
            p.lifetime = 3;
            p.startLifetime = 4;
            system.SetParticles(new ParticleSystem.Particle[] {p}, 1);
            ParticleSystem.Particle[] back = new ParticleSystem.Particle[1];
            system.GetParticles(back);
            ParticleSystem.Particle q = back[0];
            ParticleSystem.Particle bits = new ParticleSystem.Particle();
            bits.randomValue = 1.5f;
            Trace.Add(q.position + " " + q.velocity + " " + q.axisOfRotation + " " + F(q.rotation) + " " + F(q.angularVelocity) + " " + F(q.size) + " " +
                      q.color + " " + q.randomSeed.ToString("X") + " " + F(q.lifetime) + " " + F(q.startLifetime) + " | " +
                      bits.randomSeed.ToString("X") + " " + F(bits.randomValue) + " | " + Marshal.SizeOf(typeof(ParticleSystem.Particle)) + " " +
                      Marshal.SizeOf(typeof(ParticleSystem.CollisionEvent)));
            return system;
        }

        // A system that emitted five particles while stopped, for the host to run frames on.
        public static ParticleSystem EmitWhileStopped()
        {
            ParticleSystem system = NewSystem("emit");
            system.startLifetime = 0.1f;
            system.Emit(5);
            return system;
        }

        public static string EmitCounts()
        {
            ParticleSystem system = NewSystem("counts");
            system.Emit(0);
            system.Emit(-3);
            string text = system.particleCount + " " + States(system);
            system.maxParticles = -5;
            system.Emit(10);
            text += " " + system.particleCount;

            ParticleSystem inactive = NewSystem("inactive");
            inactive.gameObject.SetActive(false);
            inactive.Emit(5);
            text += " | " + inactive.particleCount + " " + inactive.isPlaying;
            return text;
        }

        // An explicit particle with no lifetime left, then one into a system that is not playing.
        public static ParticleSystem EmitExplicit()
        {
            ParticleSystem system = NewSystem("explicit");
            system.gameObject.SetActive(false);
            system.Emit(new Vector3(0, 0, 0), new Vector3(0, 0, 0), 1, 0, new Color32(255, 255, 255, 255));
            system.Emit(new Vector3(10, 20, 30), new Vector3(0, 0, 0), 2, 3, new Color32(255, 255, 255, 255));
            return system;
        }

        public static string FiveArgumentEmit()
        {
            ParticleSystem system = NewSystem("five");
            system.Emit(new Vector3(1, 2, 3), new Vector3(0, 1, 0), 2, 3, new Color32(1, 2, 3, 4));
            ParticleSystem.Particle[] back = new ParticleSystem.Particle[2];
            int count = system.GetParticles(back);
            ParticleSystem.Particle p = back[0];
            return count + " " + p.position + " " + F(p.size) + " " + F(p.lifetime) + " " + F(p.startLifetime) + " " + p.randomSeed + " " + p.color +
                   " " + F(p.rotation) + " " + system.isPlaying;
        }

        static ParticleSystem Child(string name, Transform parent, bool withSystem)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.transform.parent = parent;
            if (!withSystem)
                return null;
            gameObject.SetActive(false);
            ParticleSystem system = (ParticleSystem)gameObject.AddComponent(typeof(ParticleSystem));
            system.playOnAwake = false;
            gameObject.SetActive(true);
            return system;
        }

        static ParticleSystem Root, ChildSystem;

        // A root with a child system, and below a child without one a grandchild system; none
        // emits on its own. The root is stopped again after playing.
        public static string ChildrenPlay()
        {
            Root = NewSystem("root");
            ChildSystem = Child("child", Root.transform, true);
            GameObject bare = new GameObject("bare");
            bare.transform.parent = Root.transform;
            ParticleSystem grandchild = Child("grandchild", bare.transform, true);
            foreach (ParticleSystem system in new ParticleSystem[] {Root, ChildSystem, grandchild})
                system.enableEmission = false;

            List<string> names = new List<string>();
            foreach (ParticleSystem system in ParticleSystem.CollectParticleSystems(Root))
                names.Add(system.gameObject.name);
            Root.Play();
            string text = string.Join(",", names.ToArray()) + " | " + Root.isPlaying + " " + ChildSystem.isPlaying + " " + grandchild.isPlaying;
            Root.Stop(false);
            return text;
        }

        // After a frame the root has retired while the child plays on; then the child stops too.
        public static string ChildrenAlive()
        {
            string text = States(Root) + " " + Root.IsAlive() + " " + Root.IsAlive(false);
            ChildSystem.Stop(false);
            return text;
        }

        // Both retired: a fast-forward of the root alone, then the with-children forms on a root
        // that is gone.
        public static string ChildrenRetired()
        {
            string text = Root.IsAlive() + " |";
            Root.Simulate(1, false, true);
            text += " " + States(Root) + " " + F(Root.time) + " " + States(ChildSystem);
            ParticleSystem root = Root;
            Object.DestroyImmediate(root);
            return text + " | " + (ParticleSystem.CollectParticleSystems(root) == null) + " " + Trace.Raises(() => root.Play()) + " " +
                   Trace.Raises(() => root.IsAlive()) + " " + Trace.Raises(() => root.Simulate(1));
        }

        public static ParticleSystem EventSystem;
        public static GameObject EventTarget;

        // The system on one game object, and another game object with two components: the host
        // records events against them in the system's read buffer.
        public static ParticleSystem MakeEventWorld()
        {
            EventTarget = new GameObject("target");
            EventSystem = NewSystem("events");
            EventTarget.AddComponent(typeof(ParticleSystemRenderer));
            return EventSystem;
        }

        public static GameObject GetEventTarget()
        {
            return EventTarget;
        }

        static string Events(ParticleSystem.CollisionEvent[] events, int count)
        {
            string text = count.ToString();
            for (int i = 0; i < count; ++i)
                text += " " + F(events[i].intersection.x) + "/" + F(events[i].normal.y) + "/" + F(events[i].velocity.z) + "/" + (events[i].collider == null);
            return text;
        }

        public static string ReadEvents()
        {
            ParticleSystem.CollisionEvent[] all = new ParticleSystem.CollisionEvent[8];
            ParticleSystem.CollisionEvent[] one = new ParticleSystem.CollisionEvent[1];
            return EventSystem.safeCollisionEventSize + " | " + Events(all, EventSystem.GetCollisionEvents(EventTarget, all)) + " | " +
                   Events(one, EventSystem.GetCollisionEvents(EventTarget, one)) + " | " + EventSystem.GetCollisionEvents(EventTarget, null) + " " +
                   Trace.Raises(() => EventSystem.GetCollisionEvents(null, all)) + " | " + (ParticleSystem.InstanceIDToCollider(0) == null) + " " +
                   (ParticleSystem.InstanceIDToCollider(EventTarget.GetInstanceID()) == null);
        }

        // The calls that did not wait for the pending updates, in table order.
        public static string CallsThatDidNotSync()
        {
            ParticleSystem system = NewSystem("sync");
            GameObject other = new GameObject("other");
            ParticleSystem.Particle[] particles = new ParticleSystem.Particle[1];
            ParticleSystem.Particle particle = NewParticle(1, 1, 1);
            ParticleSystem.CollisionEvent[] events = new ParticleSystem.CollisionEvent[1];
            Dictionary<string, System.Action> calls = new Dictionary<string, System.Action>();
            List<string> order = new List<string>();
            System.Action<string, System.Action> add = (name, action) => { calls[name] = action; order.Add(name); };
            float f = 0;
            bool b = false;
            add("InstanceIDToCollider", () => ParticleSystem.InstanceIDToCollider(0));
            add("get_startDelay", () => f = system.startDelay);
            add("set_startDelay", () => system.startDelay = 0);
            add("get_isPlaying", () => b = system.isPlaying);
            add("get_isStopped", () => b = system.isStopped);
            add("get_isPaused", () => b = system.isPaused);
            add("get_loop", () => b = system.loop);
            add("set_loop", () => system.loop = true);
            add("get_playOnAwake", () => b = system.playOnAwake);
            add("set_playOnAwake", () => system.playOnAwake = false);
            add("get_time", () => f = system.time);
            add("set_time", () => system.time = 0);
            add("get_duration", () => f = system.duration);
            add("get_playbackSpeed", () => f = system.playbackSpeed);
            add("set_playbackSpeed", () => system.playbackSpeed = 1);
            add("get_particleCount", () => f = system.particleCount);
            add("get_safeCollisionEventSize", () => f = system.safeCollisionEventSize);
            add("get_enableEmission", () => b = system.enableEmission);
            add("set_enableEmission", () => system.enableEmission = true);
            add("get_emissionRate", () => f = system.emissionRate);
            add("set_emissionRate", () => system.emissionRate = 1);
            add("get_startSpeed", () => f = system.startSpeed);
            add("set_startSpeed", () => system.startSpeed = 1);
            add("get_startSize", () => f = system.startSize);
            add("set_startSize", () => system.startSize = 1);
            add("INTERNAL_get_startColor", () => f = system.startColor.r);
            add("INTERNAL_set_startColor", () => system.startColor = new Color(1, 1, 1, 1));
            add("get_startRotation", () => f = system.startRotation);
            add("set_startRotation", () => system.startRotation = 1);
            add("get_startLifetime", () => f = system.startLifetime);
            add("set_startLifetime", () => system.startLifetime = 1);
            add("get_gravityModifier", () => f = system.gravityModifier);
            add("set_gravityModifier", () => system.gravityModifier = 1);
            add("get_maxParticles", () => f = system.maxParticles);
            add("set_maxParticles", () => system.maxParticles = 10);
            add("get_simulationSpace", () => f = (int)system.simulationSpace);
            add("set_simulationSpace", () => system.simulationSpace = ParticleSystemSimulationSpace.Local);
            add("get_randomSeed", () => f = system.randomSeed);
            add("set_randomSeed", () => system.randomSeed = 1);
            add("SetParticles", () => system.SetParticles(particles, 1));
            add("GetParticles", () => system.GetParticles(particles));
            add("GetCollisionEvents", () => system.GetCollisionEvents(other, events));
            add("Internal_Simulate", () => system.Simulate(0.1f, false, false));
            add("Internal_Play", () => system.Play(false));
            add("Internal_Stop", () => system.Stop(false));
            add("Internal_Pause", () => system.Pause(false));
            add("Internal_Clear", () => system.Clear(false));
            add("Internal_IsAlive", () => b = system.IsAlive(false));
            add("INTERNAL_CALL_Emit", () => system.Emit(1));
            add("Internal_Emit", () => system.Emit(particle));
            List<string> unsynced = new List<string>();
            foreach (string name in order)
            {
                long before = ParticleHost.SyncCount();
                calls[name]();
                long waits = ParticleHost.SyncCount() - before;
                if (waits == 0)
                    unsynced.Add(name);
                else if (waits != 1)
                    unsynced.Add(name + "x" + waits);
            }
            return order.Count + " " + string.Join(" ", unsynced.ToArray());
        }

        public static string Renderer()
        {
            GameObject gameObject = new GameObject("renderer");
            ParticleSystemRenderer renderer = (ParticleSystemRenderer)gameObject.AddComponent(typeof(ParticleSystemRenderer));
            string text = renderer.renderMode + " " + (renderer.mesh == null);
            renderer.renderMode = (ParticleSystemRenderMode)7;
            renderer.lengthScale = -2;
            renderer.velocityScale = 3;
            renderer.cameraVelocityScale = 4;
            renderer.maxParticleSize = 5;
            return text + " | " + (int)renderer.renderMode + " " + F(renderer.lengthScale) + " " + F(renderer.velocityScale) + " " +
                   F(renderer.cameraVelocityScale) + " " + F(renderer.maxParticleSize);
        }

        public static Mesh RendererMesh;

        // A renderer drawing a one-triangle mesh, for the host to read the mesh cache.
        public static ParticleSystemRenderer RendererWithMesh()
        {
            GameObject gameObject = new GameObject("mesh renderer");
            ParticleSystemRenderer renderer = (ParticleSystemRenderer)gameObject.AddComponent(typeof(ParticleSystemRenderer));
            RendererMesh = new Mesh();
            RendererMesh.vertices = new Vector3[] {new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0)};
            RendererMesh.triangles = new int[] {0, 1, 2};
            renderer.mesh = RendererMesh;
            Trace.Add((renderer.mesh == RendererMesh).ToString());
            return renderer;
        }

        public static string ClearRendererMesh(ParticleSystemRenderer renderer)
        {
            renderer.mesh = null;
            return (renderer.mesh == null).ToString();
        }

        // The shortcuts are typed: their members need no cast.
        public static string Shortcuts()
        {
            ParticleSystem system = NewSystem("shortcut");
            system.startDelay = 2;
            return F(system.gameObject.particleSystem.startDelay) + " " + F(system.transform.particleSystem.startDelay) + " " +
                   (new GameObject("none").particleSystem == null);
        }

        // A system made with its constructor, and one whose game object is gone.
        public static string WithoutNativeObject()
        {
            ParticleSystem bare = new ParticleSystem();
            ParticleSystem destroyed = NewSystem("destroyed");
            ParticleSystemRenderer bareRenderer = new ParticleSystemRenderer();
            Object.DestroyImmediate(destroyed.gameObject);
            return Trace.Raises(() => bare.Emit(1)) + " " + Trace.Raises(() => { float f = bare.startDelay; }) + " " +
                   Trace.Raises(() => destroyed.Play(false)) + " " + Trace.Raises(() => destroyed.GetParticles(new ParticleSystem.Particle[1])) + " " +
                   Trace.Raises(() => { int n = destroyed.safeCollisionEventSize; }) + " " + Trace.Raises(() => bareRenderer.renderMode = 0);
        }

        public static string DestroyAll()
        {
            foreach (Object system in Resources.FindObjectsOfTypeAll(typeof(ParticleSystem)))
            {
                if (system)
                    Object.DestroyImmediate(((Component)system).gameObject);
            }
            foreach (Object renderer in Resources.FindObjectsOfTypeAll(typeof(ParticleSystemRenderer)))
            {
                if (renderer)
                    Object.DestroyImmediate(((Component)renderer).gameObject);
            }
            EventSystem = null;
            EventTarget = null;
            Root = null;
            ChildSystem = null;
            RendererMesh = null;
            return "ok";
        }
    }
}
