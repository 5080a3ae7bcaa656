#pragma once
// The main window's input in window mode, taken on the host's run loop: its pointer is one finger
// on the game view (through the pointer touch source and the game view's touch methods), and its
// keys type into the open on-screen keyboard, Return as Done (a new line in a multi-line input)
// and Escape as Cancel. Window pixels become the game view's points by its content scale.
// Main thread.

struct HostWindowEvent;

// Watches the open display's connection (once, however often called); does nothing without one.
void StartWindowInput();
void StopWindowInput();
bool IsWindowInputRunning();
// One event, as the run loop hands it over.
void DeliverWindowEvent(const HostWindowEvent& event);
