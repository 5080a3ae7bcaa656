using System;
using System.Diagnostics;
using System.IO;
using NUnit.Framework;

namespace VaravTests.Zorva
{
    // The password key read through what its path names: a link to a good key (a dotfile manager's)
    // is that key, never set aside for the link's own length; a dangling link and a folder are said
    // as what they are, and nothing is made where a dangling link points.
    [TestFixture]
    public class qorPasswordProtectorTest
    {
        string root;
        string keys;

        [SetUp]
        public void CreateFolders()
        {
            root = Path.Combine(Path.GetTempPath(), "varav-keys-test-" + Guid.NewGuid().ToString("N"));
            keys = Path.Combine(root, "keys");
            Directory.CreateDirectory(keys);
            string folder = keys;
            qorPasswordProtector.KeyFolderSource = () => folder;
        }

        [TearDown]
        public void RemoveFolders()
        {
            qorPasswordProtector.KeyFolderSource = null;
            qorPasswordProtector.MakesKey = true;
            Directory.Delete(root, true);
        }

        static void Link(string target, string link)
        {
            using (Process ln = Process.Start(new ProcessStartInfo("ln", "-s '" + target + "' '" + link + "'") { UseShellExecute = false }))
            {
                ln.WaitForExit();
                Assert.AreEqual(0, ln.ExitCode);
            }
        }

        // The protector's key is read again once its folder is set again.
        static void ForgetTheKey()
        {
            Func<string> source = qorPasswordProtector.KeyFolderSource;
            qorPasswordProtector.KeyFolderSource = source;
        }

        [Test]
        public void AKeyKeptAsALinkIsTheKeyItNames()
        {
            string stored = qorPasswordProtector.Protect("secret");
            string key = qorPasswordProtector.KeyFilePath;
            string kept = Path.Combine(root, "dotfiles-key");
            File.Move(key, kept);
            Link(kept, key);
            foreach (bool makesKey in new[] { true, false })
            {
                qorPasswordProtector.MakesKey = makesKey;
                ForgetTheKey();
                Assert.AreEqual("secret", qorPasswordProtector.Unprotect(stored));
                Assert.AreEqual("secret", qorPasswordProtector.Unprotect(qorPasswordProtector.Protect("secret")));
            }
            Assert.AreEqual(new[] { key }, Directory.GetFileSystemEntries(keys), "nothing set aside");
            Assert.AreEqual(32, new FileInfo(kept).Length);
        }

        [Test]
        public void ADanglingLinkOrAFolderWhereTheKeyGoesIsSaidAsSuch()
        {
            string key = qorPasswordProtector.KeyFilePath;
            string gone = Path.Combine(root, "unmounted/profile-password.key");
            Link(gone, key);
            foreach (bool makesKey in new[] { true, false })
            {
                qorPasswordProtector.MakesKey = makesKey;
                ForgetTheKey();
                IOException dangling = Assert.Throws<IOException>(() => qorPasswordProtector.Protect("secret"));
                Assert.AreEqual("the password key file " + key + " is a dangling link (to " + gone + ")", dangling.Message);
                Assert.AreEqual(dangling.Message, qorPasswordProtector.KeyFailure);
            }
            Assert.IsFalse(Directory.Exists(Path.GetDirectoryName(gone)), "nothing made where the link points");
            File.Delete(key);
            Directory.CreateDirectory(key);
            qorPasswordProtector.MakesKey = true;
            ForgetTheKey();
            IOException folder = Assert.Throws<IOException>(() => qorPasswordProtector.Protect("secret"));
            Assert.AreEqual("the password key file " + key + " is a folder, not a file", folder.Message);
            Directory.Delete(key);
            ForgetTheKey();
            Assert.AreEqual("secret", qorPasswordProtector.Unprotect(qorPasswordProtector.Protect("secret")));
            Assert.IsNull(qorPasswordProtector.KeyFailure);
        }
    }
}
