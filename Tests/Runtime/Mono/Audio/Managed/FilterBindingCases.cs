using System;
using VaravEngine;
using static VaravTestCases.CaseChecks;

namespace AudioScripts
{
    // The filter components' properties from script: values kept as given, the echo delay's
    // conversion, the reverb presets, and raising on destroyed components.
    public static class FilterBindingCases
    {
        // Filters need an audio source or listener on their game object.
        static GameObject WithSource(string name)
        {
            GameObject go = new GameObject(name);
            go.AddComponent<AudioSource>();
            return go;
        }

        public static string ValuesAreKeptAsGiven()
        {
            return Run(() =>
            {
                GameObject go = WithSource("filters");
                AudioLowPassFilter lowPass = go.AddComponent<AudioLowPassFilter>();
                Check(lowPass.cutoffFrequency == 5000 && lowPass.lowpassResonaceQ == 1, "low-pass defaults");
                lowPass.cutoffFrequency = 5;
                Check(lowPass.cutoffFrequency == 5, "low-pass cutoff " + lowPass.cutoffFrequency);
                AudioHighPassFilter highPass = go.AddComponent<AudioHighPassFilter>();
                highPass.highpassResonaceQ = 20;
                Check(highPass.highpassResonaceQ == 20, "high-pass resonance " + highPass.highpassResonaceQ);
                AudioDistortionFilter distortion = go.AddComponent<AudioDistortionFilter>();
                distortion.distortionLevel = 3;
                Check(distortion.distortionLevel == 3, "distortion " + distortion.distortionLevel);
                AudioChorusFilter chorus = go.AddComponent<AudioChorusFilter>();
                chorus.depth = 0.5f;
                chorus.feedback = 0.5f;
                Check(chorus.depth == 0.5f && chorus.feedback == 0, "chorus depth " + chorus.depth + " feedback " + chorus.feedback);
            });
        }

        public static string TheEchoDelayDropsItsFractionAndNegativesAreZero()
        {
            return Run(() =>
            {
                AudioEchoFilter echo = WithSource("echo").AddComponent<AudioEchoFilter>();
                Check(echo.delay == 500, "default " + echo.delay);
                echo.delay = 12.9f;
                Check(echo.delay == 12, "12.9 read " + echo.delay);
                echo.delay = 500.7f;
                Check(echo.delay == 500, "500.7 read " + echo.delay);
                echo.delay = -3;
                Check(echo.delay == 0, "-3 read " + echo.delay);
                echo.delay = float.NaN;
                Check(echo.delay == 0, "NaN read " + echo.delay);
            });
        }

        public static string APresetHoldsItsFieldsUntilUserSettings()
        {
            return Run(() =>
            {
                AudioReverbFilter reverb = WithSource("reverb").AddComponent<AudioReverbFilter>();
                Check(reverb.reverbPreset == AudioReverbPreset.User, "a new filter's preset " + reverb.reverbPreset);
                reverb.reverbPreset = (AudioReverbPreset)5;
                Check(reverb.room == -1000, "preset 5 room " + reverb.room);
                reverb.room = -500;
                Check(reverb.room == -1000, "room under preset 5 " + reverb.room);
                reverb.reverbPreset = AudioReverbPreset.User;
                reverb.room = -500;
                Check(reverb.room == -500, "user room " + reverb.room);
                reverb.reverbPreset = (AudioReverbPreset)(-3);
                reverb.room = -600;
                Check(reverb.room == -600, "room under preset -3 " + reverb.room);
            });
        }

        public static string DestroyedFiltersRaiseExceptTheChorusFeedback()
        {
            return Run(() =>
            {
                GameObject go = WithSource("gone");
                AudioEchoFilter echo = go.AddComponent<AudioEchoFilter>();
                AudioChorusFilter chorus = go.AddComponent<AudioChorusFilter>();
                AudioReverbFilter reverb = go.AddComponent<AudioReverbFilter>();
                DestroyNow(go);
                Throws<NullReferenceException>(() => { float d = echo.delay; });
                Throws<NullReferenceException>(() => { echo.wetMix = 1; });
                Throws<NullReferenceException>(() => { reverb.reverbPreset = AudioReverbPreset.Off; });
                Throws<NullReferenceException>(() => { float d = chorus.depth; });
                Check(chorus.feedback == 0, "feedback on a destroyed chorus " + chorus.feedback);
                chorus.feedback = 1;
            });
        }

        public static string TheZoneClampsWhatItIsGiven()
        {
            return Run(() =>
            {
                GameObject go = new GameObject("zone");
                AudioReverbZone zone = go.AddComponent<AudioReverbZone>();
                Check(zone.reverbPreset == (AudioReverbPreset)1 && zone.room == -1000, "a new zone " + zone.reverbPreset + " " + zone.room);
                zone.reflectionsDelay = 0.2f;
                Check(zone.reflectionsDelay == 0.2f, "0.2 read " + zone.reflectionsDelay);
                zone.reflectionsDelay = 0.5f;
                Check(zone.reflectionsDelay == 0.3f, "0.5 read " + zone.reflectionsDelay);
                zone.room = 500;
                Check(zone.room == 0, "room 500 read " + zone.room);
                zone.minDistance = -5;
                Check(zone.minDistance == 0, "minimum " + zone.minDistance);
                DestroyNow(go);
                Throws<NullReferenceException>(() => { int r = zone.room; });
                Throws<NullReferenceException>(() => { zone.reverbPreset = AudioReverbPreset.User; });
            });
        }

        static void DestroyNow(GameObject go)
        {
            VaravEngine.Object.DestroyImmediate(go);
        }
    }
}
