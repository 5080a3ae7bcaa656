using System;
using System.Collections;
using System.Collections.Generic;
using VaravEngine;

namespace ShellScripts
{
    // Scripts over VaravEngine.WWW and VaravEngine.Caching; the native test passes the test
    // server's URLs through Web.Base.
    public static class Web
    {
        public static string Base = "";
        public static string SetBase(string url) { Base = url; return ""; }
        static WWW running;

        // What each member of a disposed request does: "raises", or what it answered.
        public static string DisposedMembers()
        {
            WWW www = new WWW(Base + "/small");
            www.Dispose();
            www.Dispose(); // a second dispose is silent
            List<string> answers = new List<string>();
            Func<object>[] members = {
                () => www.bytes, () => www.size, () => www.error, () => www.isDone, () => www.progress,
                () => www.uploadProgress, () => www.bytesDownloaded, () => www.url, () => www.texture,
                () => www.responseHeaders, () => www.threadPriority, () => www.assetBundle
            };
            foreach (Func<object> member in members)
            {
                try
                {
                    object value = member();
                    answers.Add("answered " + value);
                }
                catch (NullReferenceException e)
                {
                    answers.Add(e.Message == "WWW class has already been disposed." ? "raises" : "wrong message " + e.Message);
                }
            }
            return string.Join(",", answers.ToArray());
        }

        // Starts a download that the test server sends slowly.
        public static string StartRunning()
        {
            running = new WWW(Base + "/slow", null, new string[] { "X-First", "1", "X-Odd" });
            return running.url;
        }

        // While running: "<isDone> <bytes length> <size> <bytesDownloaded> <error null?> <texture not null?>".
        public static string RunningState()
        {
            byte[] bytes = running.bytes;
            Texture2D texture = running.texture;
            return running.isDone + " " + (bytes == null ? "null" : bytes.Length.ToString()) + " " + running.size + " " +
                   running.bytesDownloaded + " " + (running.error == null) + " " + (texture != null);
        }

        public static string FinishedState()
        {
            return running.isDone + " " + running.bytes.Length + " " + running.size + " " + running.bytesDownloaded + " " +
                   (running.error == null ? "no error" : running.error);
        }

        public static string DisposeRunning()
        {
            running.Dispose();
            running = null;
            return "";
        }

        public static string GetURLAnswer()
        {
            return "[" + WWW.GetURL(Base + "/small") + "]" + WWW.enforceWebSecurityRestrictions();
        }

        // A cached download refuses every data access but its bundle (with the cache off it goes
        // straight to the transport).
        public static string CachedDataAccess()
        {
            bool enabled = Caching.enabled;
            Caching.enabled = false;
            WWW www = WWW.CachedDownload(Base + "/bundle", 1);
            string answer = (www.bytes == null) + " " + (www.texture == null);
            www.Dispose();
            Caching.enabled = enabled;
            return answer;
        }

        static WWW posted;

        static void StartPost(WWW www)
        {
            if (posted != null)
                posted.Dispose();
            posted = www;
        }

        // Posts the fields a = 1 and b = "x y", with "file" a file field as well; answers the
        // form's content type.
        public static string PostForm(string withFile)
        {
            WWWPostForm form = new WWWPostForm();
            form.AddField("a", 1);
            form.AddField("b", "x y");
            if (withFile == "file")
                form.AddBinaryField("f", new byte[] { 1, 2, 3 });
            StartPost(new WWW(Base + "/post", form));
            return (string)form.headers["Content-Type"];
        }

        public static string PostWithTable(string value)
        {
            Hashtable headers = new Hashtable();
            headers["X-Table"] = value;
            StartPost(new WWW(Base + "/post", new byte[] { (byte)'p' }, headers));
            return "";
        }

        public static string PostedDone()
        {
            return posted.isDone.ToString();
        }

        // A header that would add lines of its own: "<isDone> <error set> <size>" at once.
        public static string RefusedHeader(string which)
        {
            Dictionary<string, string> headers = new Dictionary<string, string>();
            if (which == "value")
                headers["X-Injected"] = "X-A: 1\r\nX-B: 2";
            else if (which == "name")
                headers["X A"] = "1";
            else
                headers["X-A"] = "1\nX-B: 2";
            WWW www = new WWW(Base + "/small", null, headers);
            string answer = www.isDone + " " + (www.error != null) + " " + www.size;
            www.Dispose();
            return answer;
        }

        static WWW fetched;

        public static string Fetch(string path)
        {
            if (fetched != null)
                fetched.Dispose();
            fetched = new WWW(Base + path);
            return "";
        }

        public static string FetchedDone()
        {
            return fetched.isDone.ToString();
        }

        public static string FetchedText()
        {
            return fetched.text + "|" + fetched.contentText;
        }

        // While the request runs its text and headers are not there yet.
        public static string RunningReads()
        {
            WWW www = new WWW(Base + "/slow");
            List<string> answers = new List<string>();
            Func<object>[] members = { () => www.text, () => www.responseHeaders, () => www.bytes };
            foreach (Func<object> member in members)
            {
                try
                {
                    member();
                    answers.Add("answered");
                }
                catch (VaravException)
                {
                    answers.Add("raises");
                }
            }
            www.Dispose();
            return string.Join(" ", answers.ToArray());
        }

        public static string CleanNamed(string name)
        {
            return Caching.CleanNamedCache(name).ToString();
        }

        public static string CachingAnswers()
        {
            return Caching.GetVersionFromCache(Base + "/any") + " " + Caching.DeleteFromCache(Base + "/any") + " " +
                   Caching.IsVersionCached(Base + "/nothing", 3) + " " + Caching.MarkAsUsed(Base + "/nothing", 3) + " " +
                   ((int)Caching.spaceFree == Caching.spaceAvailable) + " " + ((int)Caching.spaceOccupied == Caching.spaceUsed) + " " +
                   (Caching.index != null);
        }
    }

    // Sound from downloads: what the clip members answer, as clip names or "null" or "raises".
    public static class WebAudio
    {
        static WWW request;

        static string Name(Func<AudioClip> member)
        {
            try
            {
                AudioClip clip = member();
                return clip == null ? "null" : clip.name;
            }
            catch (NullReferenceException e)
            {
                return e.Message == "WWW class has already been disposed." ? "raises" : "wrong message " + e.Message;
            }
        }

        public static string Start(string path)
        {
            if (request != null)
                request.Dispose();
            request = new WWW(Web.Base + path);
            return "";
        }

        public static string IsDone()
        {
            return request.isDone.ToString();
        }

        // "<audioClip> <GetAudioClip(false)> <GetAudioClip(false, true, Wav)> <oggVorbis>"
        public static string Clips()
        {
            WWW www = request;
            return Name(() => www.audioClip) + " " + Name(() => www.GetAudioClip(false)) + " " +
                   Name(() => www.GetAudioClip(false, true, AudioType.Wav)) + " " + Name(() => www.oggVorbis);
        }

        // GetAudioClip(false): 2D, decoded whole, the type from the URL.
        public static AudioClip TypedClip()
        {
            return request.GetAudioClip(false);
        }

        public static AudioClip OggClip()
        {
            return request.oggVorbis;
        }

        // GetAudioClip(false, true): 2D, streamed, the type from the URL.
        public static string StreamedClip()
        {
            WWW www = request;
            return Name(() => www.GetAudioClip(false, true));
        }

        public static string DisposedClips()
        {
            WWW www = new WWW(Web.Base + "/small");
            www.Dispose();
            return Name(() => www.audioClip) + " " + Name(() => www.oggVorbis);
        }

        public static string CachedClips()
        {
            bool enabled = Caching.enabled;
            Caching.enabled = false;
            WWW www = WWW.CachedDownload(Web.Base + "/bundle", 1);
            string answer = Name(() => www.audioClip) + " " + Name(() => www.oggVorbis);
            www.Dispose();
            Caching.enabled = enabled;
            return answer;
        }
    }

    // Yields a download, then yields it again once it is done.
    public class Downloader : MonoBehaviour
    {
        WWW www;
        bool doneSeen;

        IEnumerator Start()
        {
            www = new WWW(Web.Base + "/small");
            Trace.Add("yield " + Time.frameCount);
            yield return www;
            Trace.Add("resume " + Time.frameCount + " " + www.isDone + " " + www.text);
        }

        void Update()
        {
            if (www == null || doneSeen || !www.isDone)
                return;
            doneSeen = true;
            Trace.Add("done " + Time.frameCount);
            StartCoroutine(YieldFinished());
        }

        IEnumerator YieldFinished()
        {
            Trace.Add("again " + Time.frameCount);
            yield return www;
            Trace.Add("resumed again " + Time.frameCount);
        }
    }
}
