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
// Every standing of a championship back to its start.
void ChampionshipResetStandings();
// The credits over a race nobody drives, then the end of the program.
[[noreturn]] void CreditsAndQuit();
