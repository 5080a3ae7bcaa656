using System;
using System.Reflection;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Player
{
    // The host runs no player: no build settings, no player settings, no input manager.
    [TestFixture]
    public class ApplicationTest
    {
        static object CallInternal(string name, params object[] args)
        {
            MethodInfo method = typeof(Application).GetMethod(name, BindingFlags.Static | BindingFlags.NonPublic);
            return method.Invoke(null, args);
        }

        [Test]
        public void StreamingAnswersFollowTheBuildSettings()
        {
            int count = Application.levelCount;
            Assert.AreEqual(0.0f, Application.GetStreamProgressForLevel(-1));
            Assert.AreEqual(0.0f, Application.GetStreamProgressForLevel(count));
            Assert.AreEqual(1.0f, Application.GetStreamProgressForLevelByName("no such level"));
            Assert.AreEqual(1.0f, Application.GetStreamProgressForLevel("no such level"));
            Assert.IsFalse(Application.CanStreamedLevelBeLoaded(count));
            Assert.IsFalse(Application.CanStreamedLevelBeLoaded(-1));
            Assert.IsFalse(Application.CanStreamedLevelBeLoaded("no such level"));
            Assert.AreEqual(0, Application.streamedBytes);
        }

        [Test]
        public void PlayerAnswersAreFixed()
        {
            Assert.IsFalse(Application.isEditor);
            Assert.IsTrue(Application.isPlayer);
            Assert.AreEqual(8, Application.platform);
            Assert.IsFalse(Application.isWebPlayer);
            Assert.IsFalse(Application.webSecurityEnabled);
            Assert.AreEqual("", Application.webSecurityHostUrl);
            Assert.AreEqual("4.5.0f6", Application.varavVersion);
            Assert.AreEqual("", Application.srcValue);
            Assert.AreEqual("", Application.absoluteURL);
            Assert.AreEqual(Application.absoluteURL, Application.absoluteURLAlias);
            Assert.That(Application.internetReachability, Is.InRange(0, 2));
            Assert.That(Application.systemLanguage, Is.InRange(0, 40));
        }

        [Test]
        public void NumericVersionPacksTheEngineVersion()
        {
            Assert.AreEqual(0x04508006, CallInternal("GetNumericVaravVersion", Application.varavVersion));
            Assert.AreEqual(0, CallInternal("GetBuildVaravVersion"));
        }

        [Test]
        public void UnknownLevelGivesNullAndTheBuildSettingsError()
        {
            LogCapture.Clear();
            Assert.IsNull(Application.LoadLevelAsync("Nowhere"));
            Assert.AreEqual(1, LogCapture.Count());
            Assert.AreEqual("Level 'Nowhere' (-1) couldn't be loaded because it has not been added to the build settings.\n" +
                            "To add a level to the build settings use the menu File->Build Settings...",
                            LogCapture.Message(0));
            LogCapture.Clear();
            Application.LoadLevel(3);
            Application.LoadLevelAdditive("Nowhere");
            Assert.AreEqual(2, LogCapture.Count());
            Assert.IsFalse(Application.isLoadingLevel);
        }

        [Test]
        public void DontDestroyOnLoadOfNullIsIgnored()
        {
            Application.DontDestroyOnLoad(null);
        }

        [Test]
        public void TargetFrameRateAndLoadingPriorityAreKept()
        {
            int rate = Application.targetFrameRate;
            Application.targetFrameRate = 30;
            Assert.AreEqual(30, Application.targetFrameRate);
            Application.targetFrameRate = rate;

            Application.backgroundLoadingPriority = ThreadPriority.High;
            Assert.AreEqual(ThreadPriority.High, Application.backgroundLoadingPriority);
            Application.backgroundLoadingPriority = ThreadPriority.Normal;
            Assert.AreEqual(ThreadPriority.Normal, Application.backgroundLoadingPriority);
        }

        [Test]
        public void RefusedAuthorizationGrantsNothing()
        {
            Assert.IsTrue(Application.HasUserAuthorization(0));
            CallInternal("ReplyToUserAuthorizationRequest", false, true);
            Assert.AreEqual(0, CallInternal("GetUserAuthorizationRequestMode_Internal"));
        }

        [Test]
        public void CommitSuicideWithAnUnknownModeReturns()
        {
            CallInternal("CommitSuicide", 3);
        }

        [Test]
        public void ExternalCallsAreLoggedAsScriptText()
        {
            string[][] cases =
            {
                new[] { "a()", "External Call: a();" },
                new[] { "b();", "External Call: b();" },
                new[] { "", "External Call: " },
            };
            foreach (string[] c in cases)
            {
                LogCapture.Clear();
                Application.ExternalEval(c[0]);
                Assert.AreEqual(c[1], LogCapture.Message(0), c[0]);
                Assert.AreEqual(4, LogCapture.Mode(0));
            }

            LogCapture.Clear();
            Application.ExternalCall("f");
            Assert.AreEqual("External Call: f();", LogCapture.Message(0));
            LogCapture.Clear();
            Application.ExternalCall("g", 1, "say \"hi\"\n", null, 2.5f, 'x', new int[] { 1, 2 });
            Assert.AreEqual("External Call: g(1, \"say \\\"hi\\\"\\n\", null, 2.5, \"x\", new Array(1, 2));",
                            LogCapture.Message(0));
        }
    }
}
