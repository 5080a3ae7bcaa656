using System;
using VaravEngine;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // The audio sources and clips that audio tweens and chases work on, without an output device.
    public static class AudioCases
    {
        const string InfinitePitch = "Attempt to set pitch to infinite value from script ignored!";
        const string NaNPitch = "Attempt to set pitch to NaN value from script ignored!";
        const string DisabledSource = "Can not play a disabled audio source";

        static AudioSource NewSource(string name)
        {
            Native.ClearLog();
            return new GameObject(name).AddComponent<AudioSource>();
        }

        public static string NewSourcesHoldTheDefaults()
        {
            return Run(() =>
            {
                AudioSource source = NewSource("Defaults");
                Check(source.volume == 1 && source.pitch == 1, "volume " + source.volume + ", pitch " + source.pitch);
                Check(source.playOnAwake, "play on awake");
                Check(source.clip == null, "a clip: " + source.clip);
                Check(source.gameObject.GetComponent<AudioSource>() == source, "GetComponent found another");
                Check(source.gameObject.audio == source && source.audio == source, "the audio shortcuts");
                Check(source.transform != null, "no transform");
                source.playOnAwake = false;
                Check(!source.playOnAwake, "play on awake stayed on");
                Check(Native.OneShotCount(source) == 0, "one-shots at the start");
            });
        }

        public static string VolumeClampsAndPitchRefusesNonFinite()
        {
            return Run(() =>
            {
                AudioSource source = NewSource("Settings");
                foreach (float[] row in new[] { new[] { 0.25f, 0.25f }, new[] { 1.5f, 1f }, new[] { -1f, 0f }, new[] { 0f, 0f } })
                {
                    source.volume = row[0];
                    Check(source.volume == row[1], "volume " + row[0] + " read " + source.volume);
                }
                source.pitch = 2;
                Check(source.pitch == 2, "pitch 2 read " + source.pitch);
                source.pitch = -0.5f;
                Check(source.pitch == -0.5f, "a negative pitch is kept: " + source.pitch);
                source.pitch = float.PositiveInfinity;
                source.pitch = float.NegativeInfinity;
                source.pitch = float.NaN;
                Check(source.pitch == -0.5f, "a pitch that is not finite replaced " + source.pitch);
                Check(Native.CountLogged(InfinitePitch) == 2 && Native.CountLogged(NaNPitch) == 1,
                      "warnings: " + Native.CountLogged(InfinitePitch) + " infinite, " + Native.CountLogged(NaNPitch) + " NaN");
            });
        }

        public static string OneShotsLeaveTheClip()
        {
            return Run(() =>
            {
                AudioSource source = NewSource("One-shots");
                AudioClip own = Native.SilentClip(2);
                AudioClip shot = Native.SilentClip(0.5f);
                source.clip = own;
                Check(source.clip == own, "the clip set is not the one read");
                source.PlayOneShot(shot);
                source.PlayOneShot(own, 0.25f);
                source.PlayOneShot(null);
                source.PlayOneShot(null, 1);
                Check(source.clip == own, "a one-shot replaced the clip");
                Check(Native.OneShotCount(source) == 2, "one-shots recorded: " + Native.OneShotCount(source));
                Check(Native.OneShotClip(source, 0) == shot && Native.OneShotScale(source, 0) == 1, "the first, at full scale");
                Check(Native.OneShotClip(source, 1) == own && Native.OneShotScale(source, 1) == 0.25f, "the second, at a quarter");
                Check(Native.CountContaining("audio source") == 0, "a null clip logged");

                source.enabled = false;
                source.PlayOneShot(shot);
                source.enabled = true;
                source.gameObject.SetActive(false);
                source.PlayOneShot(shot);
                Check(Native.OneShotCount(source) == 2, "a disabled source recorded a one-shot");
                Check(Native.CountLogged(DisabledSource) == 2, "disabled warnings: " + Native.CountLogged(DisabledSource));

                source.clip = null;
                Check(source.clip == null, "the clip was not cleared");
            });
        }

        public static string ClipsKnowTheirLength()
        {
            return Run(() =>
            {
                foreach (float[] row in new[] { new[] { 2f, 2f }, new[] { 0.5f, 0.5f }, new[] { 0f, 0f }, new[] { 1.0004f, 1f }, new[] { 0.0016f, 0.001f } })
                {
                    float length = Native.SilentClip(row[0]).length;
                    Check(length == row[1], row[0] + " s read as " + length);
                }
                Check(Native.SilentClip(-1) == null && Native.SilentClip(float.NaN) == null, "a clip of no length");
            });
        }

        public static string DestroyedSourcesRaise()
        {
            return Run(() =>
            {
                AudioSource source = NewSource("Destroyed");
                AudioClip clip = Native.SilentClip(1);
                VaravEngine.Object.DestroyImmediate(source);
                Throws<NullReferenceException>(() => { float unused = source.volume; });
                Throws<NullReferenceException>(() => source.pitch = 1);
                Throws<NullReferenceException>(() => source.clip = clip);
                Throws<NullReferenceException>(() => source.PlayOneShot(clip));
                VaravEngine.Object.DestroyImmediate(clip, true);
                Throws<NullReferenceException>(() => { float unused = clip.length; });
            });
        }
    }
}
