#pragma once
// What reached the engine's log while a test ran: the entries the preprocess hook sees (message,
// mode, context) and, when asked for, the messages the log callbacks receive, which include the
// managed exceptions. One capture a process; Start installs the hooks, Stop removes them.

#include <string>
#include <vector>

struct LoggedEntry
{
    std::string message;
    int mode;
    int context;
};

namespace ScriptingLogCapture
{
void Start(bool withCallbacks);
void Stop();
void Clear();

const std::vector<LoggedEntry>& Entries();
int CountLogged(const std::string& message);
bool EntryContaining(const std::string& text);
// Any message the log callbacks received that contains the text.
bool CallbackContaining(const std::string& text);
// How many messages the log callbacks received that contain the text.
int CountCallbacksContaining(const std::string& text);
bool Silent();
}

// The console stays quiet for the scope: the runtime's and the engine's start-up chatter. Scopes
// nest; the console speaks again when the outermost one ends.
class QuietConsole
{
public:
    QuietConsole();
    ~QuietConsole();
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;
};
