#include "shell/run_mode.h"

bool server_mode = false;
bool local_player = true;
bool mp_client = false;
bool console_device = false;
bool window_mode = false;
