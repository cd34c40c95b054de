// Installs what the session loop asks of the player object each frame: the
// commander's health for the end-of-flight checks and the messages of a tug
// that has arrived for the carrier.
#pragma once

void install_session_player();
