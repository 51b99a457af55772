#pragma once
// The dialogs' Escape key: it counts only while the menu manager's Escape switch is on;
// most dialogs then close the top dialog.

class TMenuBase;

// The key is Escape (27) and the menu manager of the dialog's application accepts it.
bool IsEscapeKey(TMenuBase& dialog, int key);

// True when the key closed the dialog.
bool CloseDialogOnEscape(TMenuBase& dialog, int key);
