#pragma once
// The internal calls of the managed Ping: a ping record shared with the network manager's ping
// worker, and the reads of its result under the record's lock.
void RegisterPingBindings();
