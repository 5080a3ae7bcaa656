using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using VaravEngine;

namespace ShellScripts
{
    // Scripts over the native error and notification wrappers, the notification corners and the
    // banner events; each answers what it saw as one line of text.
    public static class DeviceServices
    {
        public static string NoWrapperForNothing()
        {
            return (NativeErrorObject.CreateFromPointer(IntPtr.Zero) == null) + " " +
                   (NativeNotificationObject.CreateFromPointer(IntPtr.Zero) == null);
        }

        // Wrappers that nothing references once these return.
        [MethodImpl(MethodImplOptions.NoInlining)]
        public static string ReadError(IntPtr error)
        {
            NativeErrorObject wrapper = NativeErrorObject.CreateFromPointer(error);
            return wrapper.code + " [" + wrapper.description + "] [" + wrapper.reason + "]";
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        public static string ReadNotification(IntPtr notification)
        {
            return "[" + NativeNotificationObject.CreateFromPointer(notification).name + "]";
        }

        public static string Collect()
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            return "";
        }

        // A local 12:00 read back; the zone is whatever TZ says now.
        public static string LocalNoonReadBack()
        {
            TimeZoneInfo.ClearCachedData();
            LocalNotification n = new LocalNotification();
            n.fireDate = new DateTime(2026, 6, 1, 12, 0, 0, DateTimeKind.Local);
            return n.fireDate.ToString("yyyy-MM-dd HH:mm");
        }

        // Calendars past the last one (10) are refused; the calendar stays as it was.
        public static string CalendarsPastTheLast()
        {
            LocalNotification n = new LocalNotification();
            n.repeatCalendar = CalendarIdentifier.JapaneseCalendar;
            n.repeatCalendar = (CalendarIdentifier)11;
            string eleven = ((int)n.repeatCalendar).ToString();
            n.repeatCalendar = (CalendarIdentifier)(-1);
            return eleven + " " + (int)n.repeatCalendar;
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

        static int clicks;
        static int others;
        static void Clicked() { ++clicks; }
        static void Other() { ++others; }

        static void Fire(string name)
        {
            typeof(ADBannerView).GetMethod(name, BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, null);
        }

        // Clicks seen: after a handler was added and removed, then with two handlers.
        public static string BannerHandlers()
        {
            clicks = others = 0;
            ADBannerView.BannerWasClicked += Clicked;
            ADBannerView.BannerWasClicked -= Clicked;
            Fire("FireBannerWasClicked");
            string removed = clicks + " " + others;
            ADBannerView.BannerWasClicked += Clicked;
            ADBannerView.BannerWasClicked += Other;
            Fire("FireBannerWasClicked");
            ADBannerView.BannerWasClicked -= Clicked;
            ADBannerView.BannerWasClicked -= Other;
            return removed + " | " + clicks + " " + others;
        }
            // A managed banner over a native one the test made, left to its finaliser.
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        static void Abandon(IntPtr handle)
        {
            ADBannerView banner = (ADBannerView)System.Runtime.Serialization.FormatterServices.GetUninitializedObject(typeof(ADBannerView));
            typeof(ADBannerView).GetField("m_BannerView", BindingFlags.NonPublic | BindingFlags.Instance).SetValue(banner, handle);
        }

        public static string AbandonBanner(IntPtr handle)
        {
            Abandon(handle);
            return Collect();
        }
    }
}
