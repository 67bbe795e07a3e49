#pragma once
// Finding and closing running programs by their executable name.

#include <QString>

// True when a program of that executable name runs (name compared without
// regard to case, exactly: no wildcards).
bool IsProcessRunning(const QString &exeName);

// Asks every running program of that name to close (SIGTERM) and ends it
// when it has not ended after timeoutMs.
void CloseProcessByName(const QString &exeName, int timeoutMs = 5000);
