#pragma once
// Hands the menu screens' factories to the menu registry, and the cut-scene screen's
// setter to the menu manager. The program calls it once before its run.

void RegisterMenuScreens();
