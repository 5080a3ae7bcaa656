using System;
using System.Runtime.CompilerServices;
using VaravEngine;
using static VaravTestCases.CaseChecks;

namespace AudioScripts
{
    // What the test program does for the cases between their steps: the audio manager's update,
    // mixing on the kit's manual output, and looks at the kit and the log.
    public static class AudioPump
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Update();
        // Mixes the frames of the output rate and drops them.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Mix(int frames);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Rate();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern long Clock();
        // The clock value the source's main channel starts at; 0 without a start delay, -1
        // without a channel.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern long StartDelay(AudioSource source);
        // How many times the engine logged a message containing the text since the case began.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Logged(string text);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int EngineClipCount();
        // The room level the audio kit's reverb of the zone holds.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int KitRoomOf(AudioReverbZone zone);
    }

    // The audio classes from script over the real audio module on the manual output.
    public static class AudioApiCases
    {
        // A clip of the output rate holding the value in every sample.
        static AudioClip Steady(string name, int frames, int channels, float value)
        {
            AudioClip clip = AudioClip.Create(name, frames, channels, AudioPump.Rate(), false, false);
            float[] data = new float[frames * channels];
            for (int i = 0; i < data.Length; ++i)
                data[i] = value;
            clip.SetData(data, 0);
            return clip;
        }

        static AudioSource SourceWith(AudioClip clip)
        {
            GameObject go = new GameObject("source");
            AudioSource source = go.AddComponent<AudioSource>();
            source.playOnAwake = false;
            source.clip = clip;
            return source;
        }

        // ---- source

        public static string PlayForwardsItsDelayAsSamplesAt44100AndWarnsForADelay()
        {
            return Run(() =>
            {
                int rate = AudioPump.Rate();
                AudioSource now = SourceWith(Steady("now", rate, 1, 0.5f));
                now.Play();
                AudioPump.Update();
                Check(now.isPlaying && AudioPump.StartDelay(now) == 0, "Play() delay " + AudioPump.StartDelay(now));
                Check(AudioPump.Logged("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!") == 0,
                      "warned without a delay");

                AudioSource later = SourceWith(Steady("later", rate, 1, 0.5f));
                later.Play(44100);
                Check(AudioPump.Logged("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!") == 1,
                      "the warning once");
                AudioPump.Mix(1000);
                long update = AudioPump.Clock();
                AudioPump.Update();
                Check(AudioPump.StartDelay(later) == update + rate, "start " + AudioPump.StartDelay(later) + " after the update at " + update);
            });
        }

        public static string NegativeDelaysAndTimesPlayAtOnce()
        {
            return Run(() =>
            {
                AudioSource delayed = SourceWith(Steady("delayed", 4800, 1, 0.5f));
                AudioSource scheduled = SourceWith(Steady("scheduled", 4800, 1, 0.5f));
                AudioSource ahead = SourceWith(Steady("ahead", 4800, 1, 0.5f));
                delayed.PlayDelayed(-1);
                scheduled.PlayScheduled(-5);
                ahead.PlayDelayed(0.5f);
                AudioPump.Mix(480);
                long update = AudioPump.Clock();
                AudioPump.Update();
                Check(delayed.isPlaying && AudioPump.StartDelay(delayed) == 0, "PlayDelayed(-1) start " + AudioPump.StartDelay(delayed));
                Check(scheduled.isPlaying && AudioPump.StartDelay(scheduled) == 0, "PlayScheduled(-5) start " + AudioPump.StartDelay(scheduled));
                Check(AudioPump.StartDelay(ahead) == update + AudioPump.Rate() / 2, "PlayDelayed(0.5) start " + AudioPump.StartDelay(ahead));
            });
        }

        public static string APausedSourceResumesWhereItWasAndStopStartsAtTheTimeLastSet()
        {
            return Run(() =>
            {
                int rate = AudioPump.Rate();
                AudioSource source = SourceWith(Steady("long", rate * 4, 1, 0.5f));
                source.Play();
                AudioPump.Mix(rate / 2);
                source.Pause();
                Check(!source.isPlaying, "playing after Pause");
                int paused = source.timeSamples;
                Check(paused == rate / 2, "paused at " + paused);
                AudioPump.Mix(rate / 4);
                source.Play();
                Check(source.isPlaying && source.timeSamples == paused, "resumed at " + source.timeSamples);

                source.Stop();
                source.time = 1.5f;
                source.Play();
                Check(source.timeSamples == rate * 3 / 2, "after Stop started at " + source.timeSamples);
                source.Stop();
                source.timeSamples = rate / 8;
                source.Play();
                Check(source.timeSamples == rate / 8, "after Stop started at sample " + source.timeSamples);
            });
        }

        public static string TheSameClipKeepsTheSourcePlayingAndAnotherStopsIt()
        {
            return Run(() =>
            {
                AudioClip first = Steady("first", 48000, 1, 0.5f);
                AudioSource source = SourceWith(first);
                source.Play();
                source.PlayOneShot(first);
                source.clip = first;
                Check(source.isPlaying, "stopped by its own clip");
                source.clip = Steady("second", 48000, 1, 0.5f);
                Check(!source.isPlaying, "still playing after another clip");
                AudioListener.GetOutputData(64, 0);
                AudioPump.Mix(256);
                float[] mixed = AudioListener.GetOutputData(64, 0);
                foreach (float v in mixed)
                    Check(v == 0, "the one-shot still sounds: " + v);
            });
        }

        public static string PitchKeepsItsValueForInfinityAndNaN()
        {
            return Run(() =>
            {
                AudioSource source = SourceWith(null);
                source.pitch = 2;
                source.pitch = float.PositiveInfinity;
                Check(source.pitch == 2, "infinity kept " + source.pitch);
                Check(AudioPump.Logged("Attempt to set pitch to infinite value from script ignored!") == 1, "infinity warning");
                source.pitch = float.NegativeInfinity;
                source.pitch = float.NaN;
                Check(source.pitch == 2, "NaN kept " + source.pitch);
                Check(AudioPump.Logged("Attempt to set pitch to infinite value from script ignored!") == 2, "second infinity warning");
                Check(AudioPump.Logged("Attempt to set pitch to NaN value from script ignored!") == 1, "NaN warning");
                source.pitch = 0.5f;
                Check(source.pitch == 0.5f, "a finite pitch " + source.pitch);
            });
        }

        public static string TheRetiredSettingsLogEveryUseAndReadZero()
        {
            return Run(() =>
            {
                AudioSource source = SourceWith(null);
                string[] names = { "minVolume", "maxVolume", "rolloffFactor" };
                Check(source.minVolume == 0 && source.maxVolume == 0 && source.rolloffFactor == 0, "a retired setting read other than 0");
                source.minVolume = 3;
                source.maxVolume = 3;
                source.rolloffFactor = 3;
                Check(source.minVolume == 0, "minVolume kept a write");
                foreach (string name in names)
                {
                    string message = name + " is not supported anymore. Use min-, maxDistance and rolloffMode instead.";
                    int expected = name == "minVolume" ? 3 : 2;
                    Check(AudioPump.Logged(message) == expected, name + " logged " + AudioPump.Logged(message));
                }
            });
        }

        public static string SettingsReachTheEngineSource()
        {
            return Run(() =>
            {
                AudioSource source = SourceWith(null);
                Check(source.playOnAwake == false && source.priority == 128 && source.volume == 1 && source.maxDistance == 500, "defaults");
                source.loop = true;
                source.mute = true;
                source.ignoreListenerVolume = true;
                source.ignoreListenerPause = true;
                source.bypassEffects = true;
                source.bypassListenerEffects = true;
                source.bypassReverbZones = true;
                source.priority = 7;
                source.pan = -0.25f;
                source.panLevel = 0.5f;
                source.spread = 90;
                source.dopplerLevel = 2;
                source.minDistance = 3;
                source.maxDistance = 30;
                source.rolloffMode = AudioRolloffMode.Linear;
                source.velocityUpdateMode = AudioVelocityUpdateMode.PerFrame;
                source.volume = 3;
                Check(source.loop && source.mute && source.ignoreListenerVolume && source.ignoreListenerPause && source.bypassEffects &&
                      source.bypassListenerEffects && source.bypassReverbZones, "a flag was lost");
                Check(source.priority == 7 && source.pan == -0.25f && source.panLevel == 0.5f && source.spread == 90 &&
                      source.dopplerLevel == 2 && source.minDistance == 3 && source.maxDistance == 30, "a value was lost");
                Check(source.rolloffMode == AudioRolloffMode.Linear && source.velocityUpdateMode == AudioVelocityUpdateMode.PerFrame, "a mode was lost");
                Check(source.volume == 1, "volume held to 1: " + source.volume);
            });
        }

        public static string DestroyedSourcesRaiseAndANullOneShotDoesNothing()
        {
            return Run(() =>
            {
                AudioSource source = SourceWith(Steady("clip", 480, 1, 0.5f));
                source.PlayOneShot(null);
                source.PlayOneShot(null, 0.5f);
                Check(!source.isPlaying, "a null one-shot played");
                VaravEngine.Object.DestroyImmediate(source);
                Throws<NullReferenceException>(() => { float v = source.volume; });
                Throws<NullReferenceException>(() => source.Play());
                Throws<NullReferenceException>(() => source.Pause());
                Throws<NullReferenceException>(() => { float v = source.minVolume; });
                Throws<NullReferenceException>(() => source.GetOutputData(16, 0));
            });
        }

        public static string OutputDataOfASilentSourceIsZeros()
        {
            return Run(() =>
            {
                AudioSource source = SourceWith(Steady("idle", 480, 1, 0.5f));
                float[] samples = source.GetOutputData(1024, 0);
                Check(samples.Length == 1024, "length " + samples.Length);
                foreach (float v in samples)
                    Check(v == 0, "not zero: " + v);
                Check(source.GetOutputData(0, 0).Length == 0, "GetOutputData(0, 0) not empty");
                float[] caller = { 3, 3, 3 };
                source.GetSpectrumData(caller, 0, FFTWindow.Hanning);
                Check(caller[0] == 3, "the caller's array changed without a channel");
            });
        }

        // ---- listener and settings

        public static string TheListenersPauseHoldsSourcesAndTheClockAndResumesThem()
        {
            return Run(() =>
            {
                int rate = AudioPump.Rate();
                AudioSource source = SourceWith(Steady("held", rate * 2, 1, 0.5f));
                source.Play();
                AudioPump.Mix(rate / 10);
                AudioListener.pause = true;
                Check(AudioListener.pause, "pause reads false");
                double held = AudioSettings.dspTime;
                int at = source.timeSamples;
                AudioPump.Mix(rate / 10);
                Check(AudioSettings.dspTime == held, "dspTime moved while paused: " + held + " to " + AudioSettings.dspTime);
                Check(source.timeSamples == at && !source.isPlaying, "the source went on while paused");
                AudioListener.pause = false;
                Check(source.isPlaying, "not resumed");
                AudioPump.Mix(rate / 10);
                Check(Math.Abs(AudioSettings.dspTime - (held + 0.1)) < 1e-9, "dspTime after the pause " + AudioSettings.dspTime);
                Check(source.timeSamples == at + rate / 10, "resumed at " + source.timeSamples);
            });
        }

        public static string TheListenersOutputIsTheWholeMix()
        {
            return Run(() =>
            {
                AudioSource source = SourceWith(Steady("loud", 48000, 1, 0.5f));
                source.loop = true;
                source.Play();
                AudioListener.GetOutputData(256, 0);
                AudioPump.Mix(1024);
                float[] left = AudioListener.GetOutputData(256, 0);
                float first = left[0];
                Check(first > 0.1f, "the mix reads " + first);
                foreach (float v in left)
                    Check(v == first, "a steady clip mixed unsteadily: " + v);
                AudioListener.volume = 0.5f;
                Check(AudioListener.volume == 0.5f, "volume " + AudioListener.volume);
                AudioPump.Mix(1024);
                float[] quieter = new float[256];
                AudioListener.GetOutputData(quieter, 0);
                Check(Math.Abs(quieter[255] - first * 0.5f) < 1e-6f, "half the volume reads " + quieter[255] + " of " + first);
            });
        }

        public static string TheDSPBufferIsHeldTo64To4096AndRestartsTheSystem()
        {
            return Run(() =>
            {
                int[][] cases = { new[] { 16, 64 }, new[] { 10, 64 }, new[] { 10000, 4096 }, new[] { 512, 512 } };
                foreach (int[] c in cases)
                {
                    AudioSource source = SourceWith(Steady("restarted", 48000, 1, 0.5f));
                    source.Play();
                    AudioSettings.SetDSPBufferSize(c[0], 4);
                    int length, count;
                    AudioSettings.GetDSPBufferSize(out length, out count);
                    Check(length == c[1] && count == 4, c[0] + " applied " + length + " x " + count);
                    Check(!source.isPlaying, c[0] + ": the source played through the restart");
                }
            });
        }

        public static string TheOutputRateRestartsTheSystemOnlyWhenItChanges()
        {
            return Run(() =>
            {
                int rate = AudioSettings.outputSampleRate;
                Check(rate == AudioPump.Rate() && rate > 0, "rate " + rate);
                AudioSource source = SourceWith(Steady("kept", 48000, 1, 0.5f));
                source.Play();
                AudioSettings.outputSampleRate = rate;
                Check(source.isPlaying, "the same rate restarted the system");
                AudioSettings.outputSampleRate = 44100;
                Check(AudioSettings.outputSampleRate == 44100, "rate after the change " + AudioSettings.outputSampleRate);
                Check(!source.isPlaying, "another rate left the source playing");
            });
        }

        public static string TheSpeakerModeReadsTheRequestAndTheCapsTheDriver()
        {
            return Run(() =>
            {
                AudioSpeakerMode driver = AudioSettings.driverCaps;
                Check(AudioSettings.speakerMode == AudioSpeakerMode.Stereo, "a new manager asks for " + AudioSettings.speakerMode);
                AudioSettings.speakerMode = AudioSpeakerMode.MatrixStereo;
                Check(AudioSettings.speakerMode == AudioSpeakerMode.MatrixStereo, "the request reads " + AudioSettings.speakerMode);
                Check(AudioSettings.driverCaps == driver, "the driver's report changed to " + AudioSettings.driverCaps);
            });
        }

        public static string DspTimeIsTheClockOverTheRate()
        {
            return Run(() =>
            {
                AudioPump.Mix(12345);
                double expected = (double)AudioPump.Clock() / AudioPump.Rate();
                Check(Math.Abs(AudioSettings.dspTime - expected) < 1e-12, "dspTime " + AudioSettings.dspTime + " clock " + expected);
            });
        }

        // ---- clips

        public static string CreateChecksItsArgumentsInOrderAndMakesNothingWhenOneFails()
        {
            return Run(() =>
            {
                int before = AudioPump.EngineClipCount();
                Throws<NullReferenceException>(() => AudioClip.Create(null, 0, 0, 0, false, false));
                object[][] cases = {
                    new object[] { 0, 1, 44100 }, new object[] { 100, 0, 44100 }, new object[] { 100, 1, 0 },
                    new object[] { -5, 1, 44100 }, new object[] { 300000000, 8, 44100 }, new object[] { int.MaxValue, 1, 44100 } };
                foreach (object[] c in cases)
                    Throws<ArgumentException>(() => AudioClip.Create("x", (int)c[0], (int)c[1], (int)c[2], false, false));
                Check(AudioPump.EngineClipCount() == before, "a refused Create made " + (AudioPump.EngineClipCount() - before) + " clip(s)");
                AudioClip tiny = AudioClip.Create("tiny", 1, 1, 44100, false, false);
                Check(tiny.samples == 1 && tiny.channels == 1 && tiny.frequency == 44100, "a one-sample clip");
            });
        }

        public static string SetDataChecksTheOffsetAndTheArray()
        {
            return Run(() =>
            {
                AudioClip clip = AudioClip.Create("x", 10, 1, 44100, false, false);
                ArgumentException e = Throws<ArgumentException>(() => clip.SetData(new float[1], 10));
                Check(e.Message == "AudioClip.SetData failed; invalid offsetSamples", "offset = samples: " + e.Message);
                e = Throws<ArgumentException>(() => clip.SetData(new float[1], -1));
                Check(e.Message == "AudioClip.SetData failed; invalid offsetSamples", "offset -1: " + e.Message);
                e = Throws<ArgumentException>(() => clip.SetData(new float[0], 0));
                Check(e.Message == "AudioClip.SetData failed; invalid data", "empty: " + e.Message);
                e = Throws<ArgumentException>(() => clip.SetData(null, 0));
                Check(e.Message == "AudioClip.SetData failed; invalid data", "null: " + e.Message);
                e = Throws<ArgumentException>(() => clip.GetData(new float[4], -1));
                Check(e.Message == "AudioClip.GetData failed; invalid offsetSamples", "GetData offset -1: " + e.Message);
            });
        }

        public static string DataPastTheEndIsDroppedWithAWarning()
        {
            return Run(() =>
            {
                AudioClip clip = AudioClip.Create("x", 10, 1, 44100, false, false);
                float[] data = new float[8];
                for (int i = 0; i < data.Length; ++i)
                    data[i] = (i + 1) / 16f;
                clip.SetData(data, 7);
                Check(AudioPump.Logged("Data too long to fit the audioclip: x. 5 sample(s) discarded") == 1, "no warning of 5 discarded");
                float[] back = new float[10];
                clip.GetData(back, 0);
                Check(back[6] == 0 && back[7] == data[0] && back[8] == data[1] && back[9] == data[2], "the rest: " + back[7] + " " + back[9]);
            });
        }

        public static string GetDataCopiesWholeFramesAndLeavesTheRest()
        {
            return Run(() =>
            {
                AudioClip clip = AudioClip.Create("stereo", 8, 2, 44100, false, false);
                float[] data = new float[16];
                for (int i = 0; i < data.Length; ++i)
                    data[i] = i / 32f;
                clip.SetData(data, 0);
                float[] seven = { 9, 9, 9, 9, 9, 9, 9 };
                clip.GetData(seven, 1);
                for (int i = 0; i < 6; ++i)
                    Check(seven[i] == data[2 + i], "element " + i + " " + seven[i]);
                Check(seven[6] == 9, "the seventh element changed to " + seven[6]);
                Check(clip.samples == 8 && clip.channels == 2 && clip.frequency == 44100 && clip.isReadyToPlay, "the clip's figures");
                Check(Math.Abs(clip.length - 8 / 44100f) < 1e-3f, "length " + clip.length);
            });
        }

        public static string DestroyedClipsRaise()
        {
            return Run(() =>
            {
                AudioClip clip = AudioClip.Create("gone", 10, 1, 44100, false, false);
                VaravEngine.Object.DestroyImmediate(clip);
                Throws<NullReferenceException>(() => { int n = clip.samples; });
                Throws<NullReferenceException>(() => clip.GetData(new float[1], 0));
                Throws<NullReferenceException>(() => clip.SetData(new float[1], 0));
            });
        }

        public static string ReadersCombineInOrderAndANullReaderIsSilent()
        {
            return Run(() =>
            {
                string order = "";
                AudioClip.PCMReaderCallback first = data => { order += "a"; data[0] = 0.25f; };
                AudioClip.PCMReaderCallback second = data => { order += "b"; data[1] = 0.5f; };
                AudioClip both = AudioClip.Create("both", 4, 1, 44100, false, false, first + second);
                Check(order == "ab", "readers called " + order);
                float[] read = new float[4];
                both.GetData(read, 0);
                Check(read[0] == 0.25f && read[1] == 0.5f, "both wrote " + read[0] + " " + read[1]);

                order = "";
                AudioClip.PCMReaderCallback left = (first + second) - first;
                AudioClip.Create("one", 4, 1, 44100, false, false, left);
                Check(order == "b", "after removing the first " + order);

                AudioClip silent = AudioClip.Create("silent", 4, 1, 44100, false, false, null);
                float[] quiet = { 1, 1, 1, 1 };
                silent.GetData(quiet, 0);
                foreach (float v in quiet)
                    Check(v == 0, "a clip without a reader holds " + v);
            });
        }

        public static string AStreamedClipGivesNoData()
        {
            return Run(() =>
            {
                AudioClip clip = AudioClip.Create("streamed", 4800, 1, 48000, false, true, data => { });
                float[] out4 = { 3, 3, 3, 3 };
                clip.GetData(out4, 0);
                Check(AudioPump.Logged("Cannot get data from streamed sample") == 1, "no streamed-sample error");
                Check(out4[0] == 3, "a streamed clip wrote " + out4[0]);
            });
        }

        // ---- one-shot objects

        const string kOneShotObject = "One-shot audio";

        public static string PlayClipAtPointPlaysOnAnObjectOfItsOwn(float timeScale)
        {
            return Run(() =>
            {
                Time.timeScale = timeScale;
                AudioClip clip = Steady("two seconds", AudioPump.Rate() * 2, 1, 0.5f);
                Check(Math.Abs(clip.length - 2) < 1e-3f, "clip length " + clip.length);
                AudioSource.PlayClipAtPoint(clip, new Vector3(1, 2, 3), 0.5f);
                GameObject go = GameObject.Find(kOneShotObject);
                Check(go != null, "no one-shot object");
                Check(go.transform.position == new Vector3(1, 2, 3), "placed at " + go.transform.position);
                AudioSource source = go.GetComponent<AudioSource>();
                Check(source != null && source.clip == clip && source.volume == 0.5f, "the object's source");
                // At a time scale of 0 the object is already on its way out of the scene.
                Check(timeScale == 0 || source.isPlaying, "the object's source is not playing");
            });
        }

        // "present" while the one-shot object is in the scene, "gone" after.
        public static string OneShotObject()
        {
            return GameObject.Find(kOneShotObject) != null ? "present" : "gone";
        }

        public static string PlayClipAtPointWithoutAClipMakesNothing()
        {
            return Run(() =>
            {
                Throws<NullReferenceException>(() => AudioSource.PlayClipAtPoint(null, new Vector3(0, 0, 0)));
                Throws<NullReferenceException>(() => AudioSource.PlayClipAtPoint(null, new Vector3(0, 0, 0), 0.5f));
                AudioClip gone = AudioClip.Create("gone", 10, 1, 44100, false, false);
                VaravEngine.Object.DestroyImmediate(gone);
                Throws<NullReferenceException>(() => AudioSource.PlayClipAtPoint(gone, new Vector3(0, 0, 0)));
                Check(GameObject.Find(kOneShotObject) == null, "an object was left in the scene");
            });
        }

        // ---- reverb zone

        public static string AZonesOwnValuesAreHeardOnlyUnderUserSettings()
        {
            return Run(() =>
            {
                GameObject go = new GameObject("zone");
                AudioReverbZone zone = go.AddComponent<AudioReverbZone>();
                Check(zone.reverbPreset == (AudioReverbPreset)1, "a new zone's preset " + zone.reverbPreset);
                int presetRoom = AudioPump.KitRoomOf(zone);
                zone.room = -2000;
                Check(zone.room == -2000, "room reads " + zone.room);
                Check(AudioPump.KitRoomOf(zone) == presetRoom, "the kit took the stored room under a preset: " + AudioPump.KitRoomOf(zone));
                zone.reverbPreset = AudioReverbPreset.User;
                zone.decayTime = 0;
                Check(zone.decayTime == 0.1f, "decay 0 reads " + zone.decayTime);
                zone.room = -2000;
                Check(AudioPump.KitRoomOf(zone) == -2000, "user settings: the kit holds " + AudioPump.KitRoomOf(zone));
                zone.minDistance = -1;
                zone.maxDistance = -4;
                Check(zone.minDistance == 0 && zone.maxDistance == 0, "distances " + zone.minDistance + " " + zone.maxDistance);
                zone.reflectionsDelay = 0.15f;
                Check(zone.reflectionsDelay == 0.15f, "0.15 read " + zone.reflectionsDelay);
            });
        }

        // ---- microphone (over the program's synthetic record drivers "X", "X" and "Y")

        public static string DevicesAreListedUniquely()
        {
            return Run(() =>
            {
                string[] devices = Microphone.devices;
                Check(string.Join(",", devices) == "X,X 1,Y", "devices " + string.Join(",", devices));
                int low, high;
                Microphone.GetDeviceCaps("X 1", out low, out high);
                Check(low == 8000 && high == 48000, "caps " + low + ".." + high);
            });
        }

        public static string StartRefusesALengthOrFrequencyBelowOneAndASoundTooLarge()
        {
            return Run(() =>
            {
                Check(Microphone.Start(null, false, 0, 44100) == null, "length 0 recorded");
                Check(AudioPump.Logged("Length of the recording must be greater than zero (0)") == 1, "no length error");
                Check(Microphone.Start(null, false, 10, 0) == null, "frequency 0 recorded");
                Check(AudioPump.Logged("Frequency must be greater than zero (0)") == 1, "no frequency error");
                Check(Microphone.Start(null, false, 100000, 48000) == null, "100000 s at 48000 Hz recorded");
                Check(AudioPump.Logged("more than a sound can hold") == 1, "no size error");
                Check(!Microphone.IsRecording(null), "recording after refusals");
            });
        }

        public static string ARecordingFillsAClipNamedMicrophoneAsTheClockMoves()
        {
            return Run(() =>
            {
                AudioClip clip = Microphone.Start("not listed", false, 1, 8000);
                Check(clip != null && clip.name == "Microphone", "clip " + (clip == null ? "null" : clip.name));
                Check(Microphone.IsRecording("X") && !Microphone.IsRecording("Y"), "not driver 0 recording");
                Check(Microphone.GetPosition(null) == 0, "position at the start " + Microphone.GetPosition(null));
                AudioPump.Mix(AudioPump.Rate() / 10);
                Check(Microphone.GetPosition("") == 800, "position after 0.1 s " + Microphone.GetPosition(""));
                float[] data = new float[800];
                clip.GetData(data, 0);
                for (int i = 0; i < data.Length; ++i)
                    Check(data[i] == (i % 256 - 128) / 256f, "sample " + i + " " + data[i]);
                Microphone.End("X");
                Check(!Microphone.IsRecording("X"), "recording after End");
            });
        }
    }

    // Run while the user has not let the application use the microphone.
    public static class AudioApiRefusedCases
    {
        public static string NothingWithoutTheGrant()
        {
            return Run(() =>
            {
                Check(Microphone.devices.Length == 0, "devices listed: " + string.Join(",", Microphone.devices));
                Check(Microphone.Start("X", false, 1, 8000) == null, "a recording started");
                Check(!Microphone.IsRecording("X"), "recording");
            });
        }
    }
}
