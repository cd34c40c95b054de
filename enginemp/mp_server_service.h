// The server's share of the per-frame multiplayer work that the message layer
// owns: joiners are admitted, the notice and game channels are handed to
// receive by sender, and what was queued goes out.
#pragma once

// Admits joiners and handles every waiting block; then flushes.
void mp_server_service();
