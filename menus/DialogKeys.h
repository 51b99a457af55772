#pragma once
// The dialogs' Escape key: with the menu manager's Escape switch on, Escape (27)
// closes the top dialog.

class TMenuBase;

// True when the key closed the dialog.
bool CloseDialogOnEscape(TMenuBase& dialog, int key);
