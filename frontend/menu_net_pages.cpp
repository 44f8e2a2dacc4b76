// The network set-up pages.
#include "frontend/menu_net_pages.h"

#include <cstdio>
#include <cstring>

#include "backend_common/display.h"
#include "frontend/frontend.h"
#include "frontend/menu_drum.h"
#include "frontend/menu_icons.h"
#include "frontend/menu_items.h"
#include "frontend/menu_models.h"
#include "frontend/menu_page.h"
#include "frontend/menu_pages.h"
#include "frontend/menu_text.h"
#include "frontend/menu_widgets.h"
#include "frontend/scores.h"
#include "net/protocol.h"
#include "net/session.h"
#include "platform/app.h"
#include "presentation/presentation.h"
#include "race/race.h"

// Everything starts unchosen: no connection for any kind, no chosen connection and no chosen
// session (-1). The text fields start empty and the numeric choices start at 0.
NetPageSettings gNetPages = {{-1, -1, -1, -1}, -1, "", 0, "", 0, 0, "", "", -1, "", 0};

namespace {

// Matched as substrings of the connection names that the network layer reports, in the order of
// the NET_KIND_ indices, so kind k's keyword is KIND_KEYWORDS[k].
constexpr const char* KIND_KEYWORDS[NET_KINDS] = {"IPX", "TCP", "modem", "SER"};
constexpr const char* COM_NAMES[] = {"COM 1", "COM 2", "COM 3", "COM 4"};
constexpr const char* BAUD_NAMES[] = {"38400", "57600", "115200", "128000", "256000"};
// Parallel to BAUD_NAMES: the index shown on the drum picks the rate passed to NetSetSerialPort.
constexpr uint32_t BAUD_RATES[] = {38400, 57600, 115200, 128000, 256000};
constexpr int32_t COM_PORTS = 4, BAUDS = 5;
constexpr int32_t PLAYERS_SOLO = 0;
constexpr int32_t GAME_CHALLENGE = 2;
// Screen positions of the OK button, the middle button (connect, host or start) and the right
// button (join), all on one row.
constexpr int32_t OK_X = 178, MIDDLE_X = 316, RIGHT_X = 448, BUTTON_Y = 445;
// Timer periods in milliseconds: session probes every 2 s on the game page, and the host's state
// is resent every half second in the waiting room.
constexpr int32_t PROBE_EVERY_MS = 2000, SEND_EVERY_MS = 500;
constexpr int32_t PANEL_TOP = 265, PANEL_BOTTOM = 355;
// Horizontal spans of the settings panel's three columns, which hold the TCP address, the modem
// list and phone number, and the COM port and baud rate.
constexpr int32_t COLUMNS[3][2] = {{89, 194}, {234, 355}, {394, 515}};
// Matches the "/6" of the session rows: a session showing 6 players cannot be chosen.
constexpr int32_t FULL_SESSION = 6;
constexpr int32_t DARK_ALPHA = 200;
// The ways a network page is left by its own buttons.
constexpr int32_t LEAVE_FORWARD = MENU_PAGE_OWN, LEAVE_HOST = MENU_PAGE_OWN + 1, LEAVE_JOIN = MENU_PAGE_OWN + 2,
                  LEAVE_START = MENU_PAGE_OWN + 3;

// Label text of a menu row; row indices are offsets from a MENU_ROW_ base.
const char* Label(int32_t row) { return gMenuItems[static_cast<size_t>(row)].label; }

// Back to the main page with solo play and nothing of the network left.
void BackToMainPage() {
  // Clears the set-up flag before shutting down, so pages whose OK returns to the network pages
  // send the player to the main page instead.
  gRace.playersMode = PLAYERS_SOLO;
  gMenuNetSetup = 0;
  NetShutdown();
  MenuRefreshItems(1);
}

// The chosen connection follows the kind: a kind with no matched connection sets it to -1, which
// hides the connect button.
void ChooseKind(int32_t kind) {
  gMenu.networkKind = kind;
  gNetPages.connection = gNetPages.kindConnection[kind];
  MenuDrumSetLabel(&gMenuNetKindDrum, Label(MENU_ROW_NET_KINDS + kind));
}

// Dims one column with a flat shaded quad at alpha 200, covering the panel from y 265 to 355.
void DarkenColumn(int32_t column) {
  ViewDrawShadeQuad(static_cast<float>(COLUMNS[column][0]), static_cast<float>(PANEL_TOP),
                    static_cast<float>(COLUMNS[column][1]), static_cast<float>(PANEL_BOTTOM), 0, DARK_ALPHA);
}

// Counter 0 is the one the host's waiting room reads as its count of joined players.
void SetHostCount(int32_t joined) { gNetParticipants.signalCounters[0] = joined; }

}  // namespace

// The result is inverted from a truth value: 0 means found (strstr gave a match), 1 means not
// found.
int32_t MenuFindSubstring(const char* needle, const char* text) { return std::strstr(text, needle) ? 0 : 1; }

// For each kind, the first name holding the keyword wins. Names are read at i * stride bytes from
// the start, so fixed-size name records can be passed directly.
void NetMatchConnections(const char* names, int32_t count, int32_t stride, int32_t modems) {
  for (int32_t kind = 0; kind < NET_KINDS; ++kind) {
    gNetPages.kindConnection[kind] = -1;
    for (int32_t i = 0; i < count; ++i)
      if (MenuFindSubstring(KIND_KEYWORDS[kind], names + static_cast<size_t>(i) * static_cast<size_t>(stride)) == 0) {
        gNetPages.kindConnection[kind] = i;
        break;
      }
    // A kind is offered on the drum only when a connection was matched for it.
    gMenuItems[static_cast<size_t>(MENU_ROW_NET_KINDS + kind)].enabled = gNetPages.kindConnection[kind] >= 0;
  }
  // The modem kind's availability is then overridden by the modem count alone, whatever its
  // keyword match gave.
  gMenuItems[static_cast<size_t>(MENU_ROW_NET_KINDS + NET_KIND_MODEM)].enabled = modems > 0;
}

void NetDrawSettingsPanel(int32_t active) {
  const int32_t kind = gMenu.networkKind;
  const char* modemNames[8];
  // Capped at 8 to fit modemNames.
  const int32_t modems = gNet.modems ? std::min<int32_t>(gNet.modemCount, 8) : 0;
  for (int32_t i = 0; i < modems; ++i) modemNames[i] = gNet.modems[i].text;
  // If the modem list has shrunk below the kept index, it falls back to the first modem so the
  // index stays in range.
  if (gNetPages.modem >= modems) gNetPages.modem = 0;
  if (modems > 0) MenuListTextPlain(236, 288, modemNames, &gNetPages.modem);
  MenuListText(396, 288, COM_NAMES, &gNetPages.comPort);
  MenuListText(396, 332, BAUD_NAMES, &gNetPages.baud);
  MenuTextField(91, 314, gNetPages.address, active && kind == NET_KIND_TCP, 11, 0);
  MenuTextField(236, 332, gNetPages.phone, active && kind == NET_KIND_MODEM, 13, 0);
  RdrDepthOff();
  for (int32_t column = 0; column < 3; ++column)
    if (kind == NET_KIND_IPX || column != kind - 1) DarkenColumn(column);
  RdrDepthOn();
  if (!active) return;
  // The fields here are always open: Enter types nothing and clicks where
  // the pointer is, as it does elsewhere.
  switch (kind) {
    case NET_KIND_TCP: MenuTextEditKey(gNetPages.address, NET_ADDRESS_CHARS); break;
    case NET_KIND_MODEM:
      MenuTextEditKey(gNetPages.phone, NET_PHONE_CHARS);
      // The spinner steps the modem only when there is at least one modem to step through.
      if (const int32_t r = MenuSpinner(341, 283); r && modems > 0) MenuStepIndex(&gNetPages.modem, r, modems);
      break;
    case NET_KIND_SERIAL:
      if (const int32_t r = MenuSpinner(501, 283)) MenuStepIndex(&gNetPages.comPort, r, COM_PORTS);
      if (const int32_t r = MenuSpinner(501, 327)) MenuStepIndex(&gNetPages.baud, r, BAUDS);
      break;
    default: break;
  }
}

void NetDrawSessionList(int32_t active) {
  // Rows are drawn 12 pixels apart from y 166, at most NET_MAX_SESSIONS of them.
  const int32_t count = std::min<int32_t>(gNet.sessionCount, NET_MAX_SESSIONS);
  for (int32_t i = 0; i < count; ++i) {
    const NetSessionEntry& s = gNet.sessions[i];
    char row[64];
    std::snprintf(row, sizeof row, "%d/6 %s", s.players, s.name ? s.name : "");
    const int32_t y = 166 + 12 * i;
    const bool room = s.players < FULL_SESSION;
    // Only rows with room are clickable, and only while acting. The session's name is saved so the
    // choice can be found again after the list is reprobed.
    if (MenuTextField(111, y, row, 0, 30, active && room) && room) {
      gNetPages.chosenSession = i;
      std::snprintf(gNetPages.chosenName, sizeof gNetPages.chosenName, "%s", s.name ? s.name : "");
    }
    // A small marker beside the chosen row, offset 5 pixels below the row's top. For example, row
    // 2 sits at y 190 and its marker spans y 195..201.
    if (i == gNetPages.chosenSession)
      ViewDrawTexturedQuad(102.0f, static_cast<float>(171 + 12 * i), 108.0f, static_cast<float>(177 + 12 * i), 255);
  }
}

int32_t NetChosenSessionNow() {
  // Nothing chosen yet.
  if (gNetPages.chosenSession < 0) return -1;
  const int32_t count = std::min<int32_t>(gNet.sessionCount, NET_MAX_SESSIONS);
  // The list may have changed since the click: the session chosen by its
  // name, and one with room, as the click could take only such a row.
  for (int32_t i = 0; i < count; ++i)
    if (gNet.sessions[i].name && gNet.sessions[i].players < FULL_SESSION &&
        std::strcmp(gNet.sessions[i].name, gNetPages.chosenName) == 0)
      return i;
  return -1;
}

// One row per participant, 37 pixels apart. The local player's icon uses player 1's vehicle rather
// than its network record.
void NetDrawPlayerList() {
  const int32_t own = NetOwnIndex();
  for (int32_t i = 0; i < NetParticipantCount(); ++i) {
    const char* name = NetParticipantName(i);
    MenuTextDraw(217, 165 + 37 * i, name ? name : "", NET_PLAYER_CHARS);
    MenuDrawVehicleIcon(153 + 37 * i, i == own ? gPlayer1Vehicle : NetParticipantRecord(i));
  }
}

// The network is restarted from scratch on every visit. If it cannot start, the game falls back to
// solo play and refreshes the main page's items, and this page never opens.
void MenuRunNetConnectionPage() {
  gMenuNetSetup = 0;
  NetShutdown();
  if (!NetStart()) {
    gRace.playersMode = PLAYERS_SOLO;
    MenuRefreshItems(1);
    return;
  }
  NetMatchConnections(gNet.connections ? gNet.connections[0].text : nullptr, gNet.connectionCount,
                      static_cast<int32_t>(sizeof(DpName)), gNet.modemCount);
  // The host's saved join count belongs to one session, so a new connection clears it.
  gNetPages.joinedAtStart = 0;
  // Open on a kind that exists, so the one connection shows without a step.
  if (gMenu.networkKind < 0 || gMenu.networkKind >= NET_KINDS ||
      !gMenuItems[static_cast<size_t>(MENU_ROW_NET_KINDS + gMenu.networkKind)].enabled)
    for (int32_t kind = 0; kind < NET_KINDS; ++kind)
      if (gMenuItems[static_cast<size_t>(MENU_ROW_NET_KINDS + kind)].enabled) {
        gMenu.networkKind = kind;
        break;
      }
  MenuDrumSetLabelNow(&gMenuNetKindDrum, Label(MENU_ROW_NET_KINDS + gMenu.networkKind));
  // Button states are local, so each visit starts with the buttons at rest.
  MenuButtonState arrows = MENU_BUTTON_RESTED, connect = MENU_BUTTON_RESTED;
  // ownWayBack is set: the code after the loop decides where OK and the page's own code lead.
  const int32_t end = MenuRunPageFrames(
      {"menu6.qvr", MENU_ACTION_NETWORK, OK_X, BUTTON_Y, false, true},
      [&](bool act) -> int32_t {
        MenuDrawDrum(&gMenuNetKindDrum);
        if (const int32_t r = MenuButton(88, 191, 17, 56, MENU_BUTTON_ARROWS, &arrows); r && act) {
          int32_t kind = gMenu.networkKind;
          MenuStepItem(MENU_ROW_NET_KINDS, &kind, r, NET_KINDS);
          ChooseKind(kind);
        }
        // Picks up the kind's connection when none is chosen yet (for example, on the first
        // frame). It stays -1 for a kind with nothing matched.
        if (gNetPages.connection == -1) gNetPages.connection = gNetPages.kindConnection[gMenu.networkKind];
        NetDrawSettingsPanel(act ? 1 : 0);
        // The connect button appears only when the kind has a connection.
        if (gNetPages.connection >= 0 && MenuPushButton(MIDDLE_X, BUTTON_Y, &connect) && act) {
          // Shut down here because the game page starts the network again with the chosen
          // connection.
          NetShutdown();
          return LEAVE_FORWARD;
        }
        return 0;
      },
      [](MenuPageEnd how) {
        // A shortcut icon leaves the network set-up entirely.
        if (how == MENU_PAGE_HANDED_OVER) NetShutdown();
      });
  // The kind's settings go to the network layer only after the exit animation, just before the
  // game page runs.
  if (end == LEAVE_FORWARD) {
    switch (gMenu.networkKind) {
      case NET_KIND_TCP: NetSetHostAddress(gNetPages.address); break;
      case NET_KIND_MODEM: NetSelectModem(gNetPages.modem, gNetPages.phone); break;
      case NET_KIND_SERIAL:
        // COM ports are numbered from 1, so index 0 becomes port 1. The baud index maps to its
        // rate, so index 2 gives 115200.
        NetSetSerialPort(static_cast<uint32_t>(gNetPages.comPort + 1), BAUD_RATES[gNetPages.baud]);
        break;
      default: break;
    }
    MenuRunNetGamePage();
  } else if (end == MENU_PAGE_OK) {
    BackToMainPage();
  }
}

void MenuRunNetGamePage() {
  if (!NetStart() || !NetInitConnection(gNetPages.connection)) {
    BackToMainPage();
    return;
  }
  // Marks a set-up in progress, so pages opened from here by an icon return to the network pages
  // after their OK.
  gMenuNetSetup = 1;
  // The player field is refilled from player 1's name on every visit.
  std::snprintf(gNetPages.player, sizeof gNetPages.player, "%s", gScores.player1Name);
  gNetPages.chosenSession = -1;
  int32_t edited = 0;  // 0 none, 1 the session name, 2 the player name
  // Set one period in the past so the first acting frame probes immediately.
  uint32_t lastProbe = AppGetTime() - PROBE_EVERY_MS;
  MenuButtonState host = MENU_BUTTON_RESTED, join = MENU_BUTTON_RESTED;
  const int32_t end = MenuRunPageFrames(
      {"menu7.qvr", MENU_ACTION_NETWORK, OK_X, BUTTON_Y, false, true},
      [&](bool act) -> int32_t {
        if (act && AppGetTime() - lastProbe >= PROBE_EVERY_MS) {
          lastProbe = AppGetTime();
          // Clears the busy flag before each timed probe, so a probe that never finished does not
          // block the next.
          gNet.probeBusy = 0;
          NetProbeSessions();
        }
        // Enter leaves the field being typed in, and clicks nothing under the pointer.
        const bool entered = act && (edited == 1   ? MenuTextEditKey(gNetPages.session, NET_SESSION_CHARS)
                                     : edited == 2 ? MenuTextEditKey(gNetPages.player, NET_PLAYER_CHARS)
                                                   : false);
        // MenuPressTaken keeps the Enter press from also clicking something under the pointer.
        if (entered) {
          edited = 0;
          MenuPressTaken();
        }
        // A field is clickable only while it is not the one being edited. Clicking it starts
        // editing and resets the key state so no earlier key is typed into it.
        if (MenuTextField(381, 203, gNetPages.session, edited == 1, 13, edited != 1) && act) {
          edited = 1;
          MenuTextResetKey();
        }
        if (MenuTextField(381, 308, gNetPages.player, edited == 2, 13, edited != 2) && act) {
          edited = 2;
          MenuTextResetKey();
        }
        NetDrawSessionList(act ? 1 : 0);
        int32_t leave = 0;
        // Hosting needs both a session name and a player name. Joining needs a player name and a
        // chosen row. If both buttons fire in one frame, join wins because it is assigned last.
        if (gNetPages.session[0] && gNetPages.player[0] && MenuPushButton(MIDDLE_X, BUTTON_Y, &host) && act)
          leave = LEAVE_HOST;
        if (gNetPages.player[0] && gNetPages.chosenSession >= 0 && MenuPushButton(RIGHT_X, BUTTON_Y, &join) && act)
          leave = LEAVE_JOIN;
        return leave;
      },
      [](MenuPageEnd how) {
        if (how == MENU_PAGE_HANDED_OVER) NetShutdown();
      });
  // The leaving callback has already shut the network down on hand-over.
  if (end == MENU_PAGE_HANDED_OVER || end == MENU_PAGE_DEMO) return;
  bool ok = false;
  if (end == LEAVE_HOST) {
    ok = NetHostSession(gNetPages.session) && NetCreateLocalPlayer(gNetPages.player);
  } else if (end == LEAVE_JOIN) {
    // The choice is resolved again by name, because the list may have been reprobed since the row
    // was clicked.
    const int32_t index = NetChosenSessionNow();
    ok = index >= 0 && NetJoinSession(index) && NetCreateLocalPlayer(gNetPages.player);
  }
  // Any failed host or join step, and the OK button itself (ok stays false), return the player to
  // the main page in solo play.
  if (!ok) {
    BackToMainPage();
    return;
  }
  MenuRunNetWaitingPage(end == LEAVE_HOST ? NET_STATE_HOST : NET_STATE_CLIENT);
}

void MenuRunNetWaitingPage(int32_t role) {
  gNetPages.chosenSession = -1;
  gMenuNetSetup = 2;
  gRace.networkGame = role;
  const bool hosting = role == NET_STATE_HOST;
  // The host restores the join count its start button last saw, so returning to the waiting room
  // does not lose the joins.
  if (hosting) SetHostCount(gNetPages.joinedAtStart);
  // One millisecond further back because the send test is strict (>): the first acting frame
  // sends.
  uint32_t lastSend = AppGetTime() - SEND_EVERY_MS - 1;
  MenuButtonState start = MENU_BUTTON_RESTED;
  const int32_t end = MenuRunPageFrames(
      {hosting ? "menu8.qvr" : "menu9.qvr", MENU_ACTION_NETWORK, OK_X, BUTTON_Y, false, true},
      [&](bool act) -> int32_t {
        // Read every frame, since the game mode can change while waiting.
        const bool challenge = gRace.gameMode == GAME_CHALLENGE;
        if (act && AppGetTime() - lastSend > SEND_EVERY_MS) {
          lastSend = AppGetTime();
          // Only the host broadcasts the track and mode. In a challenge only the host sends its
          // car choice (imposed); clients send nothing then.
          if (hosting) NetSendTrackAndMode();
          if (challenge && hosting) {
            NetSendCarChoice(true);
            // Every participant races the imposed vehicle, the last record too.
            for (int32_t i = 0; i < NetParticipantCount(); ++i)
              if (Vehicle* v = NetParticipantRecord(i)) v->type = gPlayer1Vehicle->type;
          } else if (!challenge) {
            NetSendCarChoice(false);
          }
        }
        NetDrawPlayerList();
        if (hosting) {
          const int32_t joined = NetSignalCounter(0);
          // The start button appears once every participant but the host has joined. With 4
          // participants, a count of 3 is enough.
          if (joined >= NetParticipantCount() - 1) {
            // Saved so a later visit to this page can restore the counter.
            gNetPages.joinedAtStart = joined;
            if (MenuPushButton(MIDDLE_X, BUTTON_Y, &start) && act) {
              NetHostStartGame();
              return LEAVE_START;
            }
          }
        } else if (act && gNet.sessionStarted) {
          return LEAVE_START;
        }
        return 0;
      });
  // A start request is raised and the main page's items refreshed. Any other end but OK leaves the
  // request untouched.
  if (end == LEAVE_START) {
    gMenu.startRequest = 1;
    MenuRefreshItems(1);
  } else if (end == MENU_PAGE_OK) {
    gMenu.startRequest = 0;
    BackToMainPage();
  }
}
