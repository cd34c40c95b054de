// Installs the cockpit hot zones: the HUD's per-frame zone pass, its zone
// table and hover, the status panel's detail requests, the tool-tip overlay,
// the translation of the tool tips at start, the menus the zones open that
// this part builds (display pickers, tactical screen options, diagnostic
// menu), and the readers of the diagnostic switches.
#pragma once

void install_zones();
