/*
 * Registers TBoardingHouseGame::Create as the menu factory for id 0x10000.
 */
#include "boardinghouse/BoardingHouseScreen.h"

#include "app/TMenuEntry.h"
#include "boardinghouse/TBoardingHouseGame.h"

void RegisterBoardingHouseScreen()
{
    SetMenuFactory(0x10000, &TBoardingHouseGame::Create);
}
