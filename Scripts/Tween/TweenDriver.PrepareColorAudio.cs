using VaravEngine;

namespace qor.Tween
{
    // Preparation of the colour, audio and clip tweens: which of the object's components carries
    // the colour or the sound, and what it starts from.
    public partial class TweenDriver
    {
        internal const string NoAudioSourceMessage = "Tween audio needs an audio source: give soundsource or add one to the object.";

        // One row per coloured thing: the first colour source of the object alone, every material
        // of a renderer in its own row. An object without any gets one transparent black row.
        public void PrepareColorTo()
        {
            GUITexture ownTexture = guiTexture;
            GUIText ownText = guiText;
            Renderer ownRenderer = renderer;
            Light ownLight = light;
            if (ownTexture != null)
            {
                colorValues = new Color[1, 3];
                colorValues[0, 0] = colorValues[0, 1] = ownTexture.color;
            }
            else if (ownText != null)
            {
                colorValues = new Color[1, 3];
                colorValues[0, 0] = colorValues[0, 1] = ownText.material.GetMainColor();
            }
            else if (ownRenderer != null)
            {
                Material[] materials = ownRenderer.materials;
                string property = colorProperty.ToString();
                colorValues = new Color[materials.Length, 3];
                for (int i = 0; i < materials.Length; i++)
                    colorValues[i, 0] = colorValues[i, 1] = materials[i].GetColor(property);
            }
            else if (ownLight != null)
            {
                colorValues = new Color[1, 3];
                colorValues[0, 0] = colorValues[0, 1] = ownLight.color;
            }
            else
            {
                colorValues = new Color[1, 3];
            }

            for (int i = 0; i < colorValues.GetLength(0); i++)
            {
                Color end = colorValues[i, 0];
                if (arguments.Contains(TweenWords.Color))
                {
                    end = (Color)arguments[TweenWords.Color];
                }
                else
                {
                    if (arguments.Contains(TweenWords.R))
                        end.r = (float)arguments[TweenWords.R];
                    if (arguments.Contains(TweenWords.G))
                        end.g = (float)arguments[TweenWords.G];
                    if (arguments.Contains(TweenWords.B))
                        end.b = (float)arguments[TweenWords.B];
                    if (arguments.Contains(TweenWords.A))
                        end.a = (float)arguments[TweenWords.A];
                }
                // The amount wins over alpha, and either over the alpha the colour gave.
                if (arguments.Contains(TweenWords.Amount))
                    end.a = (float)arguments[TweenWords.Amount];
                else if (arguments.Contains(TweenWords.Alpha))
                    end.a = (float)arguments[TweenWords.Alpha];
                colorValues[i, 1] = end;
            }
        }

        // The source given, else the object's own; none when there is neither.
        AudioSource ChosenAudioSource()
        {
            if (arguments.Contains(TweenWords.SoundSource))
                return (AudioSource)arguments[TweenWords.SoundSource];
            return audio;
        }

        // Volume in x, pitch in y.
        public void PrepareAudioTo()
        {
            vector2Values = new Vector2[3];
            AudioSource source = ChosenAudioSource();
            if (source == null)
            {
                Debug.LogError(NoAudioSourceMessage);
                Dispose();
                return;
            }
            audioSource = source;
            vector2Values[0] = vector2Values[1] = new Vector2(source.volume, source.pitch);
            if (arguments.Contains(TweenWords.Volume))
                vector2Values[1].x = (float)arguments[TweenWords.Volume];
            if (arguments.Contains(TweenWords.Pitch))
                vector2Values[1].y = (float)arguments[TweenWords.Pitch];
        }

        // A clip tween never lacks a source: it brings a quiet one of its own. The tween lasts as
        // long as the clip plays at the source's pitch.
        public void PreparePlayClip()
        {
            AudioSource source = ChosenAudioSource();
            if (source == null)
            {
                source = gameObject.AddComponent<AudioSource>();
                source.playOnAwake = false;
            }
            audioSource = source;
            AudioClip clip = (AudioClip)arguments[TweenWords.Clip];
            source.clip = clip;
            if (arguments.Contains(TweenWords.Pitch))
                source.pitch = (float)arguments[TweenWords.Pitch];
            if (arguments.Contains(TweenWords.Volume))
                source.volume = (float)arguments[TweenWords.Volume];
            duration = clip.length / source.pitch;
        }
    }
}
