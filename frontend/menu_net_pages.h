// The network set-up pages: the connection, the network game (host or join)
// and the waiting room until the host starts, with the settings they keep
// for the run.
#pragma once
#include <cstdint>

// 0 when `needle` occurs in `text` (an empty one occurs everywhere), else 1.
int32_t MenuFindSubstring(const char* needle, const char* text);

// The connection kinds of the drum: IPX, TCP/IP, modem, serial cable.
constexpr int32_t NET_KINDS = 4;
constexpr int32_t NET_KIND_IPX = 0, NET_KIND_TCP = 1, NET_KIND_MODEM = 2, NET_KIND_SERIAL = 3;
constexpr int32_t NET_ADDRESS_CHARS = 255, NET_PHONE_CHARS = 24, NET_SESSION_CHARS = 26, NET_PLAYER_CHARS = 23;

// What the pages keep between visits for the whole run.
struct NetPageSettings {
  int32_t kindConnection[NET_KINDS];  // the connection found for each kind, -1 none
  int32_t connection;                 // the chosen one, -1 none
  char address[NET_ADDRESS_CHARS + 1];
  int32_t modem;
  char phone[NET_PHONE_CHARS + 1];
  int32_t comPort;  // 0..3: COM 1..4
  int32_t baud;     // 0..4
  char session[NET_SESSION_CHARS + 1];
  char player[NET_PLAYER_CHARS + 1];
  int32_t chosenSession;  // index in the last probe's list, -1 none
  char chosenName[NET_SESSION_CHARS + 1 + 32];
  int32_t joinedAtStart;  // the host's joined counter as its start button last saw it
};
extern NetPageSettings gNetPages;

// Finds each kind's connection among `names` (the first whose name holds the
// kind's keyword) and enables the kinds found; the modem kind only with a
// modem. `count` names of `stride` bytes from `names`.
void NetMatchConnections(const char* names, int32_t count, int32_t stride, int32_t modems);
// Draws the chosen kind's settings (the others' columns darkened) and, when
// active, edits them.
void NetDrawSettingsPanel(int32_t active);
// The probed sessions as "count/6 name" rows; when active a click chooses a
// row with room.
void NetDrawSessionList(int32_t active);
// The participants' names and vehicles.
void NetDrawPlayerList();
// The index in the current list of the session chosen earlier, -1 when it
// has gone.
int32_t NetChosenSessionNow();
