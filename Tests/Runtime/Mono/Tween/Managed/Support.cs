using System;
using System.Runtime.CompilerServices;
using qor.Tween;
using VaravEngine;

namespace TweenScripts
{
    public static class Trace
    {
        public static string Text = "";
        public static void Add(string entry) { Text = Text.Length == 0 ? entry : Text + " | " + entry; }
        public static string Take() { string text = Text; Text = ""; return text; }
    }

    // What the cases ask of the host: the engine's log as the host captured it, silent clips and the
    // one-shots of audio sources.
    static class Native
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int CountLogged(string message);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int CountContaining(string text);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearLog();

        // A full collection run by the host from inside the call.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CollectInsideCall();

        // A new clip of that length without sound data (44100 samples per second, mono).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AudioClip SilentClip(float seconds);

        // A new mono clip of that length holding one steady level (48000 samples per second).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AudioClip SteadyClip(float seconds, float level);

        // The one-shots of the source that have a kit channel, in order; -1 and null for no source.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int OneShotCount(AudioSource source);

        // The clip whose sound the one-shot's channel plays.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AudioClip OneShotClip(AudioSource source, int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float OneShotScale(AudioSource source, int index);

        // The volume and playback rate the one-shot's kit channel has; -1 for none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float OneShotVolume(AudioSource source, int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float OneShotFrequency(AudioSource source, int index);

        // Mixes that many frames of the whole output and answers its loudest sample.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float MixPeak(int frames);
    }

    // Runs the step that the current case set, once in every frame's Update; a case starts it
    // in one call and checks what it recorded in another, after the host ran its frames.
    public class FrameCalls : MonoBehaviour
    {
        public static Action Step;

        void Update()
        {
            if (Step != null)
                Step();
        }

        public static void Start(Action step)
        {
            Step = step;
            new GameObject("Frame calls").AddComponent<FrameCalls>();
        }
    }

    static class Fresh
    {
        // Tweens of earlier cases stay registered in the class; every case starts from none.
        public static void Registry()
        {
            TweenDriver.registry.Clear();
            Native.ClearLog();
        }
    }
}
