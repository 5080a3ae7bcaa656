using System;
using System.Runtime.CompilerServices;
using VaravEngine;

namespace ShellScripts
{
    // Scripts over the wrappers of the host's counted objects, notification dates under the
    // process's time zone, and the banner events; each answers what it saw as one line of text.
    public static class DeviceServices
    {
        static NativeErrorObject s_Error;
        static NativeNotificationObject s_Notification;

        public static string Wrap(IntPtr error, IntPtr notification)
        {
            s_Error = NativeErrorObject.CreateFromPointer(error);
            s_Notification = NativeNotificationObject.CreateFromPointer(notification);
            return s_Error.code + " [" + s_Error.description + "] [" + s_Error.reason + "] [" + s_Notification.name + "]";
        }

        public static string WrapNothing()
        {
            return (NativeErrorObject.CreateFromPointer(IntPtr.Zero) == null) + " " +
                   (NativeNotificationObject.CreateFromPointer(IntPtr.Zero) == null);
        }

        // The wrappers go; their finalisers release what they held.
        public static string Drop()
        {
            s_Error = null;
            s_Notification = null;
            Collect();
            return "";
        }

        public static string Collect()
        {
            for (int i = 0; i < 3; ++i)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
            return "";
        }

        // The process's zone is read afresh: the test sets it for this case alone.
        public static string LocalNoonFireDate()
        {
            TimeZoneInfo.ClearCachedData();
            LocalNotification n = new LocalNotification();
            n.fireDate = new DateTime(2026, 6, 1, 12, 0, 0, DateTimeKind.Local);
            return n.fireDate.ToString("yyyy-MM-dd HH:mm") + " " + n.fireDate.Kind;
        }

        public static string RegisterAndReadToken()
        {
            NotificationServices.RegisterForRemoteNotificationTypes(RemoteNotificationType.Alert);
            return "";
        }

        public static string TokenLength()
        {
            byte[] token = NotificationServices.deviceToken;
            return token == null ? "null" : token.Length.ToString();
        }

        static int s_Clicks;
        static int s_Loads;
        static void OnClick() { ++s_Clicks; }
        static void OnLoadFirst() { ++s_Loads; }
        static void OnLoadSecond() { s_Loads += 10; }

        static void Fire(string name)
        {
            typeof(ADBannerView).GetMethod(name, System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static)
                .Invoke(null, null);
        }

        // A handler added and removed again leaves the event empty; two handlers each run once.
        public static string BannerHandlers()
        {
            s_Clicks = s_Loads = 0;
            ADBannerView.BannerWasClicked += OnClick;
            ADBannerView.BannerWasClicked -= OnClick;
            Fire("FireBannerWasClicked");
            ADBannerView.BannerWasLoaded += OnLoadFirst;
            ADBannerView.BannerWasLoaded += OnLoadSecond;
            Fire("FireBannerWasLoaded");
            ADBannerView.BannerWasLoaded -= OnLoadFirst;
            ADBannerView.BannerWasLoaded -= OnLoadSecond;
            return s_Clicks + " " + s_Loads;
        }

        // A managed banner over a native one the test made, left to its finaliser.
        [MethodImpl(MethodImplOptions.NoInlining)]
        static void Abandon(IntPtr handle)
        {
            ADBannerView banner = (ADBannerView)System.Runtime.Serialization.FormatterServices.GetUninitializedObject(typeof(ADBannerView));
            typeof(ADBannerView).GetField("m_BannerView", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance)
                .SetValue(banner, handle);
        }

        public static string AbandonBanner(IntPtr handle)
        {
            Abandon(handle);
            return Collect();
        }
    }
}
