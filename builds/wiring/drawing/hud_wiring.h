// Installs the player record's texts, checks and figures, the chat log, the
// priority list, the menu pump and the ground height into the HUD's seams.
#pragma once

void install_hud();
