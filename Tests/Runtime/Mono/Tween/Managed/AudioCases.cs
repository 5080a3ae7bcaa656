using System;
using qor.Tween;
using VaravEngine;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // The audio sources and clips that audio tweens and chases work on, over the kit's manual output.
    public static class AudioCases
    {
        // A script's pitch is refused by the call before it reaches the source.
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
                // Disabling stops the source with its one-shots, and a disabled source plays none.
                Check(Native.OneShotCount(source) == 0, "one-shots after disabling: " + Native.OneShotCount(source));
                Check(Native.CountLogged(DisabledSource) == 2, "disabled warnings: " + Native.CountLogged(DisabledSource));

                source.clip = null;
                Check(source.clip == null, "the clip was not cleared");
            });
        }

        // Prepares a tween on the object and begins it, as its first frame does.
        static TweenDriver Begun(GameObject target, params object[] pairs)
        {
            TweenDriver.Launch(target, TweenDriver.BuildArguments(pairs));
            TweenDriver[] drivers = target.GetComponents<TweenDriver>();
            TweenDriver driver = drivers[drivers.Length - 1];
            driver.BeginTween();
            return driver;
        }

        public static string APlayClipStepSoundsTheClipAtTheSourcesVolume()
        {
            return Run(() =>
            {
                Fresh.Registry();
                AudioSource source = NewSource("Bell");
                source.playOnAwake = false;
                source.volume = 0.5f;
                AudioClip clip = Native.SteadyClip(1, 0.5f);
                Check(Native.MixPeak(256) == 0, "silence before the step");
                TweenDriver driver = Begun(source.gameObject, "kind", "playclip", "clip", clip);
                Check(driver.audioSource == source, "the object's own source");
                Check(Native.OneShotCount(source) == 1 && Native.OneShotClip(source, 0) == clip, "the clip as a one-shot");
                float peak = Native.MixPeak(256);
                Check(Math.Abs(peak - 0.25f) < 1e-6f, "the clip's level at the source's volume: " + peak);
                Check(Native.CountContaining("audio") == 0, "nothing logged");
            });
        }

        public static string AudioStepsReachTheSourcesChannels()
        {
            return Run(() =>
            {
                Fresh.Registry();
                AudioSource source = NewSource("Siren");
                source.playOnAwake = false;
                AudioClip clip = Native.SteadyClip(2, 0.5f);
                source.PlayOneShot(clip, 0.5f);
                TweenDriver driver = Begun(source.gameObject, "kind", "audio", "mode", "to", "volume", 0.5f, "pitch", 2.0f, "time", 1.0f);
                driver.percentage = 1;
                driver.StepAudioTo();
                Check(source.volume == 0.5f && source.pitch == 2, "the source's values: " + source.volume + ", " + source.pitch);
                float volume = Native.OneShotVolume(source, 0), frequency = Native.OneShotFrequency(source, 0);
                Check(Math.Abs(volume - 0.25f) < 1e-6f, "the channel's volume is the source's times the scale: " + volume);
                Check(frequency == 96000, "the channel's rate is the clip's times the pitch: " + frequency);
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
