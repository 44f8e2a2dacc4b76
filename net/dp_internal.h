// Shared by the layer's two halves (dp.cpp, dp_players.cpp); nothing else includes it.
#pragma once
#include <cstdint>
#include <vector>

// Fails the operation with that last status.
bool DpFail(int32_t status);
// Ends every receive thread, then the end of the network (its session and
// players with it), then forgets the threads and what they queued.
void DpReleaseObject();
// Nothing more of these players is handed on, until their destruction is.
void DpSilencePlayers(const std::vector<uint32_t>& players);
// A new session: its ids are no earlier session's.
void DpForgetSilenced();
