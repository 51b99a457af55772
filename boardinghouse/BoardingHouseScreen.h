#pragma once
// Hands the boarding-house screen's factory to the menu registry (the game mode
// "ID_BOARDING_HOUSE_GAME", 0x10000).

void RegisterBoardingHouseScreen();
