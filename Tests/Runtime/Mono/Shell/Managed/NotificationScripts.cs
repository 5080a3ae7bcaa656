using System;
using System.Collections;
using VaravEngine;

namespace ShellScripts
{
    // Scripts over LocalNotification, RemoteNotification and NotificationServices; each answers
    // what it saw as one line of text.
    public static class Notifications
    {
        static string Show(object value)
        {
            return value == null ? "null" : value.ToString();
        }

        static string Raised(Action action)
        {
            try
            {
                action();
                return "nothing";
            }
            catch (Exception e)
            {
                return e.GetType().Name + ":" + e.Message;
            }
        }

        public static string FreshAndSetFields()
        {
            LocalNotification n = new LocalNotification();
            string fresh = Show(n.alertBody) + " " + Show(n.soundName) + " " + Show(n.timeZone) + " " + n.hasAction + " " +
                           n.applicationIconBadgeNumber + " " + (int)n.repeatCalendar;
            n.alertBody = "Door open";
            n.alertAction = "Look";
            n.soundName = LocalNotification.defaultSoundName;
            n.applicationIconBadgeNumber = 3;
            n.hasAction = false;
            n.timeZone = "Europe/Zurich";
            n.repeatInterval = CalendarUnit.Day;
            n.repeatCalendar = CalendarIdentifier.HebrewCalendar;
            n.repeatCalendar = (CalendarIdentifier)11;
            string set = n.alertBody + " " + n.alertAction + " " + (n.soundName == LocalNotification.defaultSoundName) + " " +
                         n.applicationIconBadgeNumber + " " + n.hasAction + " " + n.timeZone + " " + n.repeatInterval + " " +
                         n.repeatCalendar;
            n.alertBody = null;
            n.timeZone = null;
            return fresh + " | " + set + " | " + Show(n.alertBody) + " " + Show(n.timeZone);
        }

        public static string FireDates()
        {
            LocalNotification n = new LocalNotification();
            n.fireDate = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc);
            string atReference = n.fireDate.Ticks + " " + n.fireDate.Kind;
            n.fireDate = new DateTime(2026, 12, 16, 11, 30, 15, DateTimeKind.Utc);
            return atReference + " | " + n.fireDate.ToString("yyyy-MM-dd HH:mm:ss");
        }

        public static string UserInfoRoundTrip()
        {
            LocalNotification n = new LocalNotification();
            string empty = Show(n.userInfo.Count);
            Hashtable info = new Hashtable();
            info["room"] = "hall";
            info["level"] = 3;
            info["token"] = new byte[] { 1, 200 };
            info["names"] = new ArrayList { "a", "b" };
            info["nothing"] = null;
            n.userInfo = info;
            IDictionary back = n.userInfo;
            ArrayList token = (ArrayList)back["token"];
            return empty + " " + back.Count + " " + back["room"] + " " + back["level"].GetType().Name + " " + token.Count + " " +
                   token[1] + " " + token[1].GetType().Name + " " + ((ArrayList)back["names"]).Count;
        }

        public static string UserInfoRefused()
        {
            LocalNotification n = new LocalNotification();
            Hashtable good = new Hashtable();
            good["kept"] = "yes";
            n.userInfo = good;
            Hashtable intKey = new Hashtable();
            intKey[1] = "one";
            Hashtable badValue = new Hashtable();
            badValue["object"] = new object();
            return Raised(() => n.userInfo = intKey) + " | " + Raised(() => n.userInfo = badValue) + " | " + n.userInfo["kept"];
        }

        public static string DestroyTwice()
        {
            LocalNotification n = new LocalNotification();
            n.alertBody = "x";
            typeof(LocalNotification).GetMethod("Destroy", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).Invoke(n, null);
            typeof(LocalNotification).GetMethod("Destroy", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).Invoke(n, null);
            return Show(n.alertBody) + " " + n.applicationIconBadgeNumber + " " + Show(n.userInfo);
        }

        public static string ScheduleAndCancel()
        {
            LocalNotification first = new LocalNotification();
            first.alertBody = "first";
            LocalNotification second = new LocalNotification();
            second.alertBody = "second";
            NotificationServices.ScheduleLocalNotification(first);
            NotificationServices.ScheduleLocalNotification(second);
            LocalNotification[] scheduled = NotificationServices.scheduledLocalNotifications;
            string listed = scheduled.Length + " " + scheduled[0].alertBody + " " + scheduled[1].alertBody;
            // A copy read back cancels the notification it copies.
            NotificationServices.CancelLocalNotification(scheduled[0]);
            string afterCancel = NotificationServices.scheduledLocalNotifications.Length + " " +
                                 NotificationServices.scheduledLocalNotifications[0].alertBody;
            NotificationServices.PresentLocalNotificationNow(first);
            NotificationServices.CancelAllLocalNotifications();
            return listed + " | " + afterCancel + " | " + NotificationServices.scheduledLocalNotifications.Length;
        }

        public static string NullAndIndexErrors()
        {
            return Raised(() => NotificationServices.ScheduleLocalNotification(null)) + " | " +
                   Raised(() => NotificationServices.GetLocalNotification(-1)) + " | " +
                   Raised(() => NotificationServices.GetRemoteNotification(0)) + " | " +
                   NotificationServices.localNotifications.Length + " " + NotificationServices.remoteNotifications.Length;
        }

        public static string Received()
        {
            LocalNotification[] local = NotificationServices.localNotifications;
            RemoteNotification[] remote = NotificationServices.remoteNotifications;
            string text = local.Length + " " + local[0].alertBody + " " + local[0].userInfo["room"] + " | " + remote.Length;
            foreach (RemoteNotification r in remote)
                text += " [" + r.alertBody + " " + r.hasAction + " " + r.applicationIconBadgeNumber + " '" + r.soundName + "' " +
                        r.userInfo.Count + "]";
            text += " | " + Show(remote[0].userInfo["room"]);
            NotificationServices.ClearLocalNotifications();
            NotificationServices.ClearRemoteNotifications();
            return text + " | " + NotificationServices.localNotificationCount + " " + NotificationServices.remoteNotificationCount;
        }

        public static string Registration()
        {
            return Show(NotificationServices.deviceToken) + " " + Show(NotificationServices.registrationError) + " " +
                   (int)NotificationServices.enabledRemoteNotificationTypes;
        }

        public static string Register()
        {
            NotificationServices.RegisterForRemoteNotificationTypes(RemoteNotificationType.Badge | RemoteNotificationType.Alert);
            return "";
        }

        public static string Unregister()
        {
            NotificationServices.UnregisterForRemoteNotifications();
            return "";
        }

        public static string Token()
        {
            byte[] token = NotificationServices.deviceToken;
            return token == null ? "null" : BitConverter.ToString(token);
        }
    }
}
