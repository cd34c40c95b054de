// Installs the tactical operations screen: the session loop draws it and a
// windowed server feeds it keys, the menus, tactics, transit and combat
// re-aim, reset and close it, and objects leaving play leave its history.
#pragma once

void install_tacops();
