#pragma once
// Windows a widget test leaves open go with it, so that the next test starts with none.

// Deletes every top-level widget that has no parent.
void DeleteTopLevelWindows();
