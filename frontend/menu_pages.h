// The menu pages the main page and the page runner open, the car preview's
// window, the championship start and the credits.
#pragma once
#include <cstdint>

#include "frontend/preview.h"

struct Vehicle;

void MenuRunVehicleChoice();
void MenuRunGraphicsPage();
void MenuRunControlsPage();
void MenuRunKitCarPage();
void MenuRunRecordsPage();
// `action` 9 loads a saved championship, 10 saves the running one.
void MenuRunSavesPage(int32_t action);
void MenuRunNetConnectionPage();
void MenuRunNetGamePage();
// `role` 2 on the machine that hosts the session, 3 on the others.
void MenuRunNetWaitingPage(int32_t role);
// A kit part's step on the kit-car page: 3 goes on to 0, and 0 back to 3.
void MenuKitStepPart(uint32_t* part, int32_t step);
// In the two-player mode the two players never share a device: player 2
// moves off player 1's (to the mouse from the keyboard, to the keyboard from
// anything else) and the drum shows it.
void MenuKeepControllersApart();
// The vehicle button's step: player 1 through the types 0..6, player 2
// through 0..5 and 7 (the second kit car), each back to 0 after the last.
int32_t MenuNextVehicleType(int32_t player, int32_t type);
// The debug mode a confirmed driver name sets: 1 and 2 for the two reserved
// names (exact case), 0 for any other.
int32_t MenuDebugModeOfName(const char* name);
// The saves page's listing of the used slots, each on its slot's row;
// returns how many. `selected` (a slot) is highlighted when it holds a save;
// with `browsing` 0 its label shows the edit caret.
int32_t MenuListSaves(int32_t selected, int32_t browsing);
// Keeps a backup of the slot, then writes the game as it stands into it.
void SaveSlotFill(int32_t index);
// The game as the slot holds it (a championship with its track, standings
// and totals); the suspended race cannot be resumed afterwards.
void SaveSlotApply(int32_t index);
// Every standing of a championship back to its start.
void ChampionshipResetStandings();
// The credits over a race nobody drives, then the end of the program.
[[noreturn]] void CreditsAndQuit();
