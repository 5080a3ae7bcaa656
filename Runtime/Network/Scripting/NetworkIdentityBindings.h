#pragma once
// The internal calls of the managed NetworkPlayer (addresses, ports and GUIDs by player index),
// NetworkViewID (ownership, text and comparison over the three words) and NetworkMessageInfo.
void RegisterNetworkIdentityBindings();
