#pragma once

// While a log entry prints: whether it goes to stderr (errors, asserts, exceptions and warnings
// do; other entries and plain console prints go to the console stream). A console hook that
// copies lines to stderr itself leaves these out, so that they are not written there twice.
bool IsConsoleEntryForStderr();
