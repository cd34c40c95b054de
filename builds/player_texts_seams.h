// Installs the player's texts and voices: object labels, name tables, crew
// speech and its queues, the chat log, the comms queue and the message log.
#pragma once

void install_player_texts();
