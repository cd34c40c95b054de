// Installs the multiplayer sessions: the dedicated server's session, the
// per-frame update, the shut-down and what the lobby advertiser publishes.
#pragma once

void install_mp_session_seams();
