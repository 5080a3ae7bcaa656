#pragma once
// The internal calls that the shell serves, one registration function per managed class; the
// shell's start-up runs them all while the managed runtime starts.

void RegisterWWWBindings();
void RegisterCachingBindings();
void RegisterHandheldBindings();
// iPhone, iPhoneSettings and iPhoneUtils.
void RegisterIPhoneBindings();
void RegisterCursorBindings();
void RegisterKeyboardBindings();
// The native records of managed keyboards (of both classes) that are not yet freed.
int CountLiveKeyboardRecords();
void RegisterEventBindings();
// LocalNotification, RemoteNotification and NotificationServices.
void RegisterNotificationBindings();
void RegisterDisplayBindings();
void RegisterADBannerViewBindings();
void RegisterADInterstitialAdBindings();
void RegisterGameCenterBindings();

// A movie's background channel as a byte: below 0 is 0, above 1 is 255, else rounded from 255 times.
unsigned char MovieColorByte(float channel);

// All of the above, in order.
void RegisterShellBindings();
